// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every system's listing decides alike: which entries an attribute
// mask admits, and which patterns need the folder listed at all.

#include <cstdint>
#include <string_view>

#include "platform/FileAttributes.h"

namespace platform::listing {

// The attributes that keep an entry out unless the mask asks for them.
inline constexpr uint32_t kKeepingOut = kAttrHidden | kAttrSystem | kAttrVolume | kAttrDirectory;

// True when an entry carrying `attributes` is listed under `mask`.
[[nodiscard]] constexpr bool Admitted(uint32_t attributes, uint32_t mask) {
  return (attributes & kKeepingOut & ~mask) == 0;
}

// True for a name pattern with a wildcard; any other names one entry.
[[nodiscard]] constexpr bool HasWildcard(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

}  // namespace platform::listing
