// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/RecordFormat.h"

#include <cmath>
#include <cstdio>

namespace cli {

namespace {

// The length of the valid UTF-8 sequence at `at`, or 0.
std::size_t Utf8Length(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = byte(at);
  std::size_t length = 0;
  // Smallest code point that needs this many bytes; a lower result is an overlong form.
  unsigned min = 0;
  if (c >= 0xc2 && c <= 0xdf) {
    length = 2, min = 0x80;
  } else if (c >= 0xe0 && c <= 0xef) {
    length = 3, min = 0x800;
  } else if (c >= 0xf0 && c <= 0xf4) {
    length = 4, min = 0x10000;
  } else {
    // ASCII ends here too: JsonText deals with bytes below 0x80 before it asks.
    return 0;
  }
  if (at + length > s.size()) return 0;
  // The shift leaves the lead byte's payload: five bits for two bytes, four for three, three for
  // four. E2 82 AC starts with 2, becomes 0x82 and then 0x20AC.
  unsigned code = c & (0x3f >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3f);
  }
  // Overlong forms, surrogates and code points beyond Unicode are not valid.
  if (code < min || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return 0;
  return length;
}

}  // namespace

// The match is exact, capitals included: "CSV" gives nothing.
std::optional<Format> FormatNamed(std::string_view name) {
  if (name == "text") return Format::kText;
  if (name == "csv") return Format::kCsv;
  if (name == "json") return Format::kJson;
  return std::nullopt;
}

std::string JsonText(std::string_view bytes) {
  std::string out = "\"";
  char escape[8];
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (c < 0x20 || c == 0x7f) {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    if (const std::size_t length = Utf8Length(bytes, i)) {
      out.append(bytes.substr(i, length));
      i += length;
      continue;
    }
    std::snprintf(escape, sizeof escape, "\\udc%02x", c);
    out += escape;
    ++i;
  }
  return out + "\"";
}

std::string JsonNumber(std::optional<double> value, int decimals) {
  if (!value || !std::isfinite(*value)) return "null";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value);
  return text;
}

// A field a"b comes out as "a""b"; an empty one stays empty, without quotes.
std::string CsvField(std::string_view bytes) {
  const bool quote = bytes.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!bytes.empty() && (bytes.front() == ' ' || bytes.back() == ' '));
  if (!quote) return std::string(bytes);
  std::string out = "\"";
  for (char c : bytes) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace cli
