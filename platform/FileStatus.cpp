// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileStatus.h"

#include <dirent.h>

#include <cerrno>

namespace platform {

// Passes both questions straight to the system; a failed stat leaves its reason in errno, a failed
// opendir has it returned.
int StatPath(const std::string& path, FileStatus& status) {
  return ::stat(path.c_str(), &status);
}

int CanListFolder(const std::string& path) {
  DIR* d = ::opendir(path.c_str());
  if (d == nullptr) return errno;
  ::closedir(d);
  return 0;
}

}  // namespace platform
