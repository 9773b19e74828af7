// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own files on Windows, opened by their UTF-16 names, so that
// a settings or log folder named in any script works.
#include "platform/PrivateFile.h"
#include "platform/Win32Paths.h"

namespace platform {

namespace {

struct Handle {
  HANDLE h;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
};

// A handle only on a regular file: a pipe, a device, a folder or a link
// (with FILE_FLAG_OPEN_REPARSE_POINT, the link itself) is let go.
HANDLE OpenRegular(const std::string& path, DWORD access, DWORD disposition, DWORD flags) {
  HANDLE h = ::CreateFileW(win32::SystemPath(path).c_str(), access,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           disposition, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) return h;
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    ::CloseHandle(h);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

}  // namespace

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes) {
  const Handle file{OpenRegular(path, GENERIC_READ, OPEN_EXISTING, 0)};
  if (file.h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string text;
  char buffer[16384];
  DWORD got = 0;
  while (text.size() <= maxBytes) {
    if (!::ReadFile(file.h, buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
    if (got == 0) return text;
    text.append(buffer, got);
  }
  return std::nullopt;
}

bool AppendToPrivateFile(const std::string& path, const std::string& text) {
  // Made in the user's own local application data, whose rights keep it private.
  const Handle file{OpenRegular(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, OPEN_ALWAYS,
                                FILE_FLAG_OPEN_REPARSE_POINT)};
  if (file.h == INVALID_HANDLE_VALUE) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD wrote = 0;
    if (!::WriteFile(file.h, text.data() + done, static_cast<DWORD>(text.size() - done), &wrote,
                     nullptr) ||
        wrote == 0) {
      break;
    }
    done += wrote;
  }
  return done == text.size();
}

}  // namespace platform
