// SPDX-License-Identifier: GPL-3.0-or-later
#include <io.h>

#include <cstdio>

#include "platform/StandardStreams.h"

namespace platform {

// A program started without standard handles (from a GUI, a service) gets
// NUL in their place, so that no file it opens takes their number.
bool OpenStandardStreams() {
  struct Stream {
    FILE* file;
    const char* mode;
  };
  const Stream streams[] = {{stdin, "r"}, {stdout, "w"}, {stderr, "w"}};
  for (int fd = 0; fd <= 2; ++fd) {
    if (::_get_osfhandle(fd) >= 0) continue;
    if (std::freopen("NUL", streams[fd].mode, streams[fd].file) == nullptr) return false;
  }
  return true;
}

}  // namespace platform
