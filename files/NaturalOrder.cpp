// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/NaturalOrder.h"

#include <cstddef>

namespace files {

namespace {
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
unsigned char Folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Unsigned values make bytes above 127 sort after ASCII.
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}
}  // namespace

int NaturalCompare(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Compare the runs by value: skip leading zeros, then the longer run
      // is the larger number, else the first differing digit decides.
      std::size_t ai = i;
      std::size_t bj = j;
      while (ai < a.size() && a[ai] == '0') ++ai;
      while (bj < b.size() && b[bj] == '0') ++bj;
      std::size_t ae = ai;
      std::size_t be = bj;
      while (ae < a.size() && IsDigit(a[ae])) ++ae;
      while (be < b.size() && IsDigit(b[be])) ++be;
      // With zeros skipped, "10" against "9" is two digits against one, so "9" sorts first. A run
      // of only zeros has length 0 and equals any other such run.
      if (ae - ai != be - bj) return ae - ai < be - bj ? -1 : 1;
      for (; ai < ae; ++ai, ++bj) {
        if (a[ai] != b[bj]) return a[ai] < b[bj] ? -1 : 1;
      }
      i = ae;
      j = be;
      continue;
    }
    const unsigned char ca = Folded(a[i]);
    const unsigned char cb = Folded(b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
  // Reached when both names end together: "a007" and "a7" tie by value, and the bytes put "a007"
  // first.
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

}  // namespace files
