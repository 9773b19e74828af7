// SPDX-License-Identifier: GPL-3.0-or-later
// Names printed on a terminal cannot drive it.
#include "platform/Printable.h"

#include <gtest/gtest.h>

namespace {

// Checks that control characters come out as a backslash with a letter or three octal digits,
// while other text stays as it is.
struct Case {
  std::string in;
  std::string shown;
};

TEST(Printable, ControlCharactersAreEscapedAndTheRestKept) {
  // The control character C2 9B is escaped byte by byte as \302\233, but C2 A0, just past that
  // range, is kept. The explicit length 5 carries the NUL into the string.
  const Case cases[] = {
      {"plain name.wav", "plain name.wav"},
      {"\033[2J\033[Hgone.wav", "\\033[2J\\033[Hgone.wav"},
      {"a.wav: tagged\nquorvane-tag: b.wav", "a.wav: tagged\\nquorvane-tag: b.wav"},
      {"cr\rtab\tbell\a", "cr\\rtab\\tbell\\007"},
      {std::string("nul\0x", 5), "nul\\000x"},
      {"del\x7f", "del\\177"},
      {"csi \xc2\x9b"
       "31m",
       "csi \\302\\23331m"},
      {"Bass \xc3\xa9t\xc3\xa9 \xe2\x99\xaf.wav", "Bass \xc3\xa9t\xc3\xa9 \xe2\x99\xaf.wav"},
      {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},
      {"lone \xff byte", "lone \xff byte"},
      {"back\\slash", "back\\slash"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Printable(c.in), c.shown) << c.shown;
}

}  // namespace
