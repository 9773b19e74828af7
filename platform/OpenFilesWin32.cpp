// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OpenFiles.h"

#include <cstdint>

namespace platform {

// File handles have no per-process limit worth counting here.
std::size_t RaiseOpenFileLimit(std::size_t) {
  return SIZE_MAX;
}

}  // namespace platform
