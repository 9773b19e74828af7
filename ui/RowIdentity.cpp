// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RowIdentity.h"

#include <sys/stat.h>

namespace ui {

// Identifies a file's present content by device, inode, size and modification time from stat(),
// which follows symbolic links to their target.
std::optional<RowIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return RowIdentity{st.st_dev, st.st_ino, static_cast<int64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace ui
