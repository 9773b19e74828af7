// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the programs ask of a path or an open file: its kind, length and
// identity. On Linux this is stat(2)'s own record. On Windows the identity is
// the volume serial number and the 64-bit file index (the C runtime's inode
// field is too narrow to tell files apart), the kind follows the S_IF bits.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#ifdef _WIN32
// Windows has no such open flags; files are never inherited and never block.
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#endif

namespace platform {

#ifdef _WIN32
struct FileStatus {
  uint64_t st_dev = 0;  // volume serial number
  uint64_t st_ino = 0;  // file index on that volume
  int64_t st_size = 0;
  unsigned int st_mode = 0;  // S_IFREG or S_IFDIR, and S_IWUSR unless read-only
};
#else
using FileStatus = struct stat;
#endif

// stat(2) on `path`, following links: 0, or -1 with errno set.
[[nodiscard]] int StatPath(const std::string& path, FileStatus& status);

// 0 when the folder `path` can be opened for listing, else the errno why not.
[[nodiscard]] int CanListFolder(const std::string& path);

// A character that separates folders in a path given by the user.
[[nodiscard]] constexpr bool IsPathSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

}  // namespace platform
