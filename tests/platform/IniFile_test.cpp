// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"

namespace {

using platform::IniFile;

// Checks how settings text is parsed, how a file is read and which words count as true. Parse and
// Read both lead to Value, which looks up a section and key. Its optional result keeps a missing
// key (nullopt) apart from a key set to nothing ("").
TEST(IniFile, ReadsSectionsKeysAndValues) {
  struct Case {
    const char* text;
    const char* section;
    const char* key;
    std::optional<std::string> value;
  };
  // Section and key names match in any case, and the last of repeated keys wins. Keys before the
  // first header belong to section "". Only the first "=" splits a line, so "k=a=b" gives "a=b",
  // and a line without one sets nothing.
  const Case cases[] = {
      {"[apptrack]\nHost=a.example\n", "apptrack", "Host", "a.example"},
      {"[AppTrack]\r\n  host = a.example:81 \r\n", "apptrack", "HOST", "a.example:81"},
      {"[ apptrack ]\nHost=a\n", "apptrack", "Host", "a"},
      {"Host=a\n[apptrack]\n", "", "host", "a"},
      {"Host=a\n[apptrack]\n", "apptrack", "host", std::nullopt},
      {"[other]\nHost=a\n", "apptrack", "host", std::nullopt},
      {"[apptrack]\n;Host=a\n#Host=b\n", "apptrack", "host", std::nullopt},
      {"[apptrack]\nHost=a\nHost=b\n", "apptrack", "host", "b"},
      {"[apptrack]\nHost=\n", "apptrack", "host", ""},
      {"[apptrack]\nHost\n", "apptrack", "host", std::nullopt},
      // A comment after a blank ends the value; ";" and "#" inside it stay.
      {"[f]\nLogErrors=1     ; error reports\n", "f", "LogErrors", "1"},
      {"[f]\nUrl=http://x/#top\tx # note\n", "f", "url", "http://x/#top\tx"},
      {"[f]\nUrl=http://x/a;b\n", "f", "url", "http://x/a;b"},
      {"[f]\nk=a=b\n", "f", "k", "a=b"},
      {"", "", "k", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IniFile::Parse(c.text).Value(c.section, c.key), c.value) << c.text;
  }
}

TEST(IniFile, AMissingFileReadsAsEmpty) {
  testing_support::TempDir dir;
  EXPECT_EQ(IniFile::Read(dir / "none.ini").Value("", "k"), std::nullopt);
  // The temporary stream closes at the end of the statement, so the text is on disk before Read
  // opens it.
  std::ofstream(dir / "a.ini") << "[s]\nk=v\n";
  EXPECT_EQ(IniFile::Read(dir / "a.ini").Value("S", "K"), "v");
}

TEST(IniFile, TrueSettings) {
  for (const char* yes : {"1", "yes", "TRUE", "On"}) EXPECT_TRUE(platform::IsTrueSetting(yes));
  // A number other than 1 is not true, as "2" shows.
  for (const char* no : {"0", "no", "", "2", "enabled"}) EXPECT_FALSE(platform::IsTrueSetting(no));
}

}  // namespace
