// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>

#include "platform/FileStatus.h"
#include "platform/Win32Paths.h"

namespace platform {

// Answers through Win32 calls: the status comes from QueryPath, whose raw attribute bits are
// dropped here, and a folder counts as listable when a search over its entries can be started.
int StatPath(const std::string& path, FileStatus& status) {
  DWORD attributes = 0;
  return win32::QueryPath(path, status, attributes);
}

int CanListFolder(const std::string& path) {
  std::wstring pattern = win32::SystemPath(path);
  // The search takes a pattern, not a folder: "C:\a" becomes "C:\a\*", and a backslash already at
  // the end is not doubled.
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A drive's root may hold nothing at all, not even "." and "..".
    return error == ERROR_FILE_NOT_FOUND ? 0 : win32::ErrnoFrom(error);
  }
  ::FindClose(find);
  return 0;
}

}  // namespace platform
