// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Natural name order, as people sort sample names: runs of digits compare by
// their value (loop2 before loop10), letters without regard to ASCII case.
// Names that tie that way fall back to their bytes, so the order is total.

#include <string_view>

namespace files {

// Negative, zero or positive as `a` sorts before, with or after `b`.
[[nodiscard]] int NaturalCompare(std::string_view a, std::string_view b);

[[nodiscard]] inline bool NaturalLess(std::string_view a, std::string_view b) {
  return NaturalCompare(a, b) < 0;
}

}  // namespace files
