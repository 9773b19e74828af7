// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The directory listing with a pattern and an attribute mask, and file
// deletion. Attribute bits as in FileAttributes.h.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ListedEntry {
  std::string name;
  bool directory = false;  // following symlinks
};

// Lists the entries that `pattern` names: a folder, "/", and a last component
// that may hold the wildcards "*" and "?" ("*.*" names every entry); without
// a "/" the folder is the current one. An entry is admitted when every
// attribute it carries among hidden, system, volume and directory is in
// `mask`; read-only never keeps one out. Entries whose kind cannot be told
// (a dangling link) are left out, as they cannot be opened.
// The listing is read whole; names come in the order the system returns
// them, "." and ".." included when admitted. A folder that does not exist (or
// is not a folder) lists nothing; any other failure raises a RunTimeError.
[[nodiscard]] std::vector<ListedEntry> ListDirectory(const std::string& pattern, uint32_t mask);

// Removes the file at `path`; raises a RunTimeError on failure.
void DeleteFile(const std::string& path);

// Identity of a directory, following symlinks.
struct DirectoryId {
  uint64_t device = 0;
  uint64_t inode = 0;
  friend bool operator==(const DirectoryId&, const DirectoryId&) = default;
};

// Raises a RunTimeError when `path` cannot be queried.
[[nodiscard]] DirectoryId GetDirectoryId(const std::string& path);

}  // namespace platform
