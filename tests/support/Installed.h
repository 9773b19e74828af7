// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a program the tests run (sox, ffmpeg, ...) is on the PATH.

#include <cstdlib>
#include <string>

namespace testing_support {

inline bool Installed(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace testing_support
