// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Windows side of paths: the programs keep paths as UTF-8 bytes, and
// turn them into UTF-16 only for the system call. Windows only.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileStatus.h"

namespace platform::win32 {

[[nodiscard]] std::wstring Widen(std::string_view utf8);
[[nodiscard]] std::string Narrow(std::wstring_view utf16);

// The full path for a system call: "/" turned into "\", made absolute, and
// with the "\\?\" prefix, so that neither the 260-character limit nor the
// old name rules (trailing dots and blanks) apply. Device names such as NUL
// keep their own form.
[[nodiscard]] std::wstring SystemPath(const std::string& utf8);

// The errno value nearest to a Windows error code.
[[nodiscard]] int ErrnoFrom(DWORD error);

// Opens `path` (following links) just to ask about it: 0 with its status
// and attribute bits, or -1 with errno set.
[[nodiscard]] int QueryPath(const std::string& path, FileStatus& status, DWORD& attributes);

// The status of an open handle; false with errno set on failure.
[[nodiscard]] bool StatusOf(HANDLE handle, FileStatus& status, DWORD* attributes = nullptr);

}  // namespace platform::win32
