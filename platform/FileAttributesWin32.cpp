// SPDX-License-Identifier: GPL-3.0-or-later
// File attributes on Windows: read-only, hidden and system are the file's
// own attribute bits; a name starting with "." is hidden as well, so that
// folders copied from Linux or macOS behave the same.
#include <cerrno>

#include "platform/FileAttributes.h"
#include "platform/RunTimeError.h"
#include "platform/Win32Paths.h"

namespace platform {

uint32_t GetAttr(const std::string& path) {
  FileStatus st{};
  return GetAttr(path, &st);
}

uint32_t GetAttr(const std::string& path, FileStatus* status) {
  DWORD bits = 0;
  if (win32::QueryPath(path, *status, bits) != 0) throw ErrnoError(errno, path);
  uint32_t attributes = KindAttributes(status->st_mode);
  if ((status->st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  if ((bits & FILE_ATTRIBUTE_HIDDEN) || IsHiddenPath(path)) attributes |= kAttrHidden;
  if (bits & (FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE)) attributes |= kAttrSystem;
  return attributes;
}

void SetAttr(const std::string& path, uint32_t attributes) {
  const std::wstring target = win32::SystemPath(path);
  const DWORD bits = path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(target.c_str());
  if (bits == INVALID_FILE_ATTRIBUTES)
    throw ErrnoError(path.empty() ? ENOENT : win32::ErrnoFrom(::GetLastError()), path);
  DWORD wanted = (attributes & kAttrReadOnly) ? (bits | FILE_ATTRIBUTE_READONLY)
                                              : (bits & ~DWORD{FILE_ATTRIBUTE_READONLY});
  if (wanted == bits) return;
  if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
  if (!::SetFileAttributesW(target.c_str(), wanted))
    throw ErrnoError(win32::ErrnoFrom(::GetLastError()), path);
}

}  // namespace platform
