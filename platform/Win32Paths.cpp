// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Win32Paths.h"

#include <cerrno>
#include <vector>

namespace platform::win32 {

// Turns UTF-8 paths into the form Windows calls take, and their results into errno values and a
// FileStatus. SystemPath builds on Widen; QueryPath opens what SystemPath gives, lets StatusOf
// fill in the status and sets errno through ErrnoFrom. Both converters call the system twice,
// first for the length and then to fill a string of that size. The input length is passed
// explicitly, so no terminator is counted or stored.
std::wstring Widen(std::string_view utf8) {
  // The system call treats a length of zero as an error, so empty text is answered before it.
  if (utf8.empty()) return {};
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

std::wstring SystemPath(const std::string& utf8) {
  std::wstring path = Widen(utf8);
  // Slashes are turned first, so that "//?/C:/x" is also recognised below as already prefixed. It
  // must happen here in any case, as the system does not translate "/" behind the "\\?\" prefix.
  for (auto& c : path) {
    if (c == L'/') c = L'\\';
  }
  // Already in the system's own form.
  if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0) return path;
  if (path.empty()) return path;
  std::vector<wchar_t> full(MAX_PATH);
  for (;;) {
    const DWORD n =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return path;  // the call that uses it will say what is wrong
    // On success n leaves out the terminator; when the buffer is too small, n is the size needed
    // with it. A result of 300 characters first gives 301 against 260, the buffer grows to 302,
    // and the second call returns 300, which fits.
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n + 1);
  }
  std::wstring absolute(full.begin(), full.end());
  if (absolute.rfind(L"\\\\.\\", 0) == 0) return absolute;  // NUL, CON, COM1 ...
  // "\\server\share\a" loses its two leading backslashes and becomes "\\?\UNC\server\share\a";
  // "C:\a" becomes "\\?\C:\a".
  if (absolute.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + absolute.substr(2);
  return L"\\\\?\\" + absolute;
}

int ErrnoFrom(DWORD error) {
  switch (error) {
    // Names that are malformed or lie on a missing drive or share count as not found, like a
    // missing file.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    // A file held open or locked by another program is reported like one without access rights.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_INVALID_PARAMETER:
    case ERROR_NEGATIVE_SEEK:
      return EINVAL;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return ENOSYS;
    default:
      return EIO;
  }
}

bool StatusOf(HANDLE handle, FileStatus& status, DWORD* attributes) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) {
    errno = ErrnoFrom(::GetLastError());
    return false;
  }
  status = {};
  status.st_dev = info.dwVolumeSerialNumber;
  // The high half is widened to 64 bits before the shift, which would otherwise push it out of a
  // 32-bit value. High 1 and low 5 give 4294967301.
  status.st_ino = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  status.st_size = static_cast<int64_t>((uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
  const bool directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status.st_mode = (directory ? S_IFDIR : S_IFREG) | S_IRUSR;
  // On a folder the read-only attribute does not stop files being made inside, so folders are
  // shown as writable.
  if (directory || (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0)
    status.st_mode |= S_IWUSR;
  if (attributes) *attributes = info.dwFileAttributes;
  return true;
}

int QueryPath(const std::string& path, FileStatus& status, DWORD& attributes) {
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  // No access asked: works on files others hold open, and on folders.
  HANDLE h = ::CreateFileW(SystemPath(path).c_str(), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = ErrnoFrom(::GetLastError());
    return -1;
  }
  const bool ok = StatusOf(h, status, &attributes);
  // Keeps the reason StatusOf left in errno while the handle is closed.
  const int err = errno;
  ::CloseHandle(h);
  errno = err;
  return ok ? 0 : -1;
}

}  // namespace platform::win32
