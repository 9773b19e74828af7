// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File attribute bits on Linux (Windows: its own attributes, and a name
// starting with "." is hidden as well):
//   read-only  = the owner's write permission bit is clear
//   hidden     = the name starts with "." (not "." or "..")
//   system     = neither a regular file nor a directory (FIFO, socket, device)
//   directory  = S_ISDIR, following symlinks

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileStatus.h"

namespace platform {

inline constexpr uint32_t kAttrReadOnly = 1;
inline constexpr uint32_t kAttrHidden = 2;
inline constexpr uint32_t kAttrSystem = 4;
inline constexpr uint32_t kAttrVolume = 8;
inline constexpr uint32_t kAttrDirectory = 16;
inline constexpr uint32_t kAttrArchive = 32;

// The attribute bits of `path`; raises a RunTimeError when it cannot be queried.
[[nodiscard]] uint32_t GetAttr(const std::string& path);
// The same, keeping what stat said in `status`.
[[nodiscard]] uint32_t GetAttr(const std::string& path, FileStatus* status);

// Applies the read-only bit of `attributes` to `path`: clearing it adds the
// owner's write bit and keeps every other permission bit; setting it removes
// every write bit. The other bits describe the file and cannot be changed.
// Raises a RunTimeError on failure.
void SetAttr(const std::string& path, uint32_t attributes);

// An open file's read-only bit, from the mode its descriptor's stat gave.
[[nodiscard]] bool IsReadOnlyMode(unsigned int mode);
// Clears the read-only bit of the open file `fd` whose mode is `mode` (adds
// the owner's write bit): 0 or errno.
[[nodiscard]] int ClearReadOnly(int fd, unsigned int mode);
// Gives the open file `fd` its permission bits from `mode` back: 0 or errno.
[[nodiscard]] int RestoreMode(int fd, unsigned int mode);

// The kind bits of a file mode: directory, archive for a regular file, and
// system for anything else.
[[nodiscard]] uint32_t KindAttributes(unsigned int mode);

// True for a name that the listing treats as hidden.
[[nodiscard]] bool IsHiddenName(std::string_view name);
// True for a path whose last part is such a name ("a/.b/" among them).
[[nodiscard]] bool IsHiddenPath(const std::string& path);

}  // namespace platform
