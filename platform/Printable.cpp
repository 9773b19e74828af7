// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Printable.h"

namespace platform {

namespace {

// Copies text byte by byte and puts escapes in place of control characters. An octal escape has
// exactly three digits, so 0x1B gives "\033" and a digit after it in the text stays separate.
void Octal(std::string& out, unsigned char c) {
  out += '\\';
  out += static_cast<char>('0' + ((c >> 6) & 7));
  out += static_cast<char>('0' + ((c >> 3) & 7));
  out += static_cast<char>('0' + (c & 7));
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The length test keeps a final 0xC2 from reading past the end. 0xC2 0xA9 lies outside the
    // range and is copied unchanged.
    const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c1) {
      Octal(out, c);
      // Advancing i here consumes the second byte, which the loop would otherwise handle again.
      Octal(out, static_cast<unsigned char>(text[++i]));
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      Octal(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace platform
