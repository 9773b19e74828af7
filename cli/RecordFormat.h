// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One record per file for scripts: JSON Lines and CSV (RFC 4180), with the
// path kept as the bytes it is. Shared by the commands that print records.

#include <optional>
#include <string>
#include <string_view>

namespace cli {

enum class Format { kText, kCsv, kJson };

// "text", "csv", "json": the format; nothing for anything else.
[[nodiscard]] std::optional<Format> FormatNamed(std::string_view name);

// A JSON string literal, quotes included. Valid UTF-8 is kept as it is
// (control characters, quotes and backslashes escaped); each byte that is
// not part of valid UTF-8 is written as the lone surrogate \udcXX, XX being
// the byte (0x80..0xff), as Python's "surrogateescape" reads it back.
[[nodiscard]] std::string JsonText(std::string_view bytes);

// A number, or null for nothing.
[[nodiscard]] std::string JsonNumber(std::optional<double> value, int decimals);

// One CSV field: quoted (quotes doubled) when it holds a comma, a quote, a
// carriage return or a line feed, or starts or ends with a space; else as is.
[[nodiscard]] std::string CsvField(std::string_view bytes);

}  // namespace cli
