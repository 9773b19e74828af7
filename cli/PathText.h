#pragma once
// File names in the records quorvane-tag reads and writes (CSV, JSON): a name
// is bytes, the records are UTF-8 text. Valid UTF-8 stays as it is; any
// other byte, and every control character, is written as \xHH; a backslash
// is written as \\. Reading undoes exactly that, so every name survives a
// round trip through a spreadsheet.

#include <optional>
#include <string>
#include <string_view>

namespace cli {

[[nodiscard]] std::string EscapePath(std::string_view bytes);
// The bytes of an escaped name; nothing when the text holds a backslash that
// is not one of the two escapes above.
[[nodiscard]] std::optional<std::string> UnescapePath(std::string_view text);

}  // namespace cli
