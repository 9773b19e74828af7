// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own small files: the settings it reads and the logs it
// appends to. Only a regular file is ever read or written; a FIFO or a
// device put in a file's place neither blocks the program nor is used.
// Paths are UTF-8 bytes (turned into UTF-16 for the Windows calls).

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// The whole of the regular file at `path`; nothing when it is missing,
// unreadable, not a regular file, or longer than `maxBytes`.
[[nodiscard]] std::optional<std::string> ReadSmallFile(const std::string& path,
                                                       std::size_t maxBytes);

// Appends `text` to the regular file at `path`, which is made readable by
// its owner alone when it is created; a link in the file's place is not
// followed. False when it could not be written whole.
bool AppendToPrivateFile(const std::string& path, const std::string& text);

}  // namespace platform
