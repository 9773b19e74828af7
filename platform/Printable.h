// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text made safe to print on a terminal: a file name may hold escape
// sequences, carriage returns or newlines that would redraw the screen or
// forge a line of output. Control characters are written as C escapes
// ("\n", "\t", "\033"), DEL as "\177", and the C1 controls of UTF-8
// (U+0080..U+009F) as their two bytes in octal; everything else, other
// UTF-8 included, is left as it is.

#include <string>
#include <string_view>

namespace platform {

[[nodiscard]] std::string Printable(std::string_view text);

}  // namespace platform
