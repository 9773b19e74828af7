// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileAttributes.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/RunTimeError.h"

namespace platform {

namespace {
std::string BaseName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  auto slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}
}  // namespace

bool IsHiddenName(std::string_view name) {
  return name.size() > 1 && name[0] == '.' && name != "..";
}

uint32_t KindAttributes(unsigned int mode) {
  if (S_ISDIR(mode)) return kAttrDirectory;
  if (S_ISREG(mode)) return kAttrArchive;
  return kAttrSystem;
}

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
  if (IsHiddenName(BaseName(path))) attributes |= kAttrHidden;
  return attributes | KindAttributes(st.st_mode);
}

bool IsReadOnlyMode(unsigned int mode) {
  return (mode & S_IWUSR) == 0;
}

int ClearReadOnly(int fd, unsigned int mode) {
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
  mode_t wanted = (attributes & kAttrReadOnly) ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
  if (wanted != mode && ::chmod(path.c_str(), wanted) != 0) throw ErrnoError(errno, path);
}

}  // namespace platform
