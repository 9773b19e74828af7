// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileAttributes.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/RunTimeError.h"

namespace platform {

// Derives attribute bits from a stat record and the path's last part, and turns the read-only bit
// back into permission bits. The calls that take a path throw on failure, while those that take a
// descriptor return errno and leave the handling to their caller.
uint32_t GetAttr(const std::string& path) {
  struct stat st {};
  return GetAttr(path, &st);
}

uint32_t GetAttr(const std::string& path, FileStatus* status) {
  FileStatus& st = *status;
  if (path.empty() || StatPath(path, st) != 0)
    throw ErrnoError(path.empty() ? ENOENT : errno, path);
  uint32_t attributes = 0;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  if (IsHiddenPath(path)) attributes |= kAttrHidden;
  return attributes | KindAttributes(st.st_mode);
}

bool IsReadOnlyMode(unsigned int mode) {
  return (mode & S_IWUSR) == 0;
}

int ClearReadOnly(int fd, unsigned int mode) {
  // The mask drops the file type bits but keeps setuid, setgid and sticky: 0100444 is applied as
  // 0644.
  return ::fchmod(fd, static_cast<mode_t>((mode & 07777) | S_IWUSR)) == 0 ? 0 : errno;
}

int RestoreMode(int fd, unsigned int mode) {
  return ::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0 ? 0 : errno;
}

void SetAttr(const std::string& path, uint32_t attributes) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0)
    throw ErrnoError(path.empty() ? ENOENT : errno, path);
  mode_t mode = st.st_mode & 07777;
  // Setting and clearing are not inverse: 0664 becomes 0444 when set, and 0444 becomes 0644 when
  // cleared, so the group's write bit is not restored.
  mode_t wanted = (attributes & kAttrReadOnly) ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
  if (wanted != mode && ::chmod(path.c_str(), wanted) != 0) throw ErrnoError(errno, path);
}

}  // namespace platform
