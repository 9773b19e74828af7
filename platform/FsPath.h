// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A path of UTF-8 bytes as the standard library wants it: on Linux the bytes
// themselves, on Windows decoded, so that its streams open the file by its
// UTF-16 name and not through the ANSI code page.

#include <filesystem>
#include <string>

namespace platform {

[[nodiscard]] inline std::filesystem::path FsPath(const std::string& bytes) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
#else
  return std::filesystem::path(bytes);
#endif
}

}  // namespace platform
