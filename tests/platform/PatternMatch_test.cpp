// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/listing/PatternMatch.h"

#include <gtest/gtest.h>

#include "platform/RunTimeError.h"

namespace {

using platform::Like;

// Checks the two pattern syntaxes with tables of name, pattern and expected answer. Like ignores
// case and knows "*", "?", "#" and bracket sets, while PatternMatcher with the Listing syntax
// keeps case and takes "#" and brackets as plain text. Malformed patterns must raise instead of
// merely not matching, and many stars on a long name must still finish.
struct Case {
  const char* name;
  const char* pattern;
  bool match;
};

TEST(PatternMatch, Table) {
  // "#" stands for one digit, so "take#.wav" fits take1.wav but not take10.wav. Inside brackets
  // the wildcards are literal, as is "-" at either end or "!" after the first place. An empty "[]"
  // takes up no character, so "a[]b" fits "ab".
  const Case cases[] = {
      // The pattern the list uses.
      {"FILE.WAV", "*.wav", true},
      {"file.Wav", "*.wav", true},
      {"x.wav", "*.wav", true},
      {".wav", "*.wav", true},
      {"x.wav.bak", "*.wav", false},
      {"x.wave", "*.wav", false},
      {"x.wa", "*.wav", false},
      {"wav", "*.wav", false},
      {"a.wav.wav", "*.wav", true},
      // Each wildcard.
      {"", "*", true},
      {"", "", true},
      {"a", "", false},
      {"", "?", false},
      {"ab", "a?", true},
      {"abc", "a?", false},
      {"a1", "a#", true},
      {"ab", "a#", false},
      {"#", "#", false},
      {"b", "[a-c]", true},
      {"d", "[a-c]", false},
      {"D", "[a-c]", false},
      {"B", "[a-c]", true},
      {"b", "[A-C]", true},
      {"d", "[!a-c]", true},
      {"b", "[!a-c]", false},
      {"x", "[xyz]", true},
      {"-", "[a-]", true},
      {"-", "[-a]", true},
      {"!", "[a!]", true},
      {"*", "[*]", true},
      {"x", "[*]", false},
      {"?", "[?]", true},
      {"#", "[#]", true},
      {"ab", "a[]b", true},
      {"]", "]", true},
      {"take1.wav", "take#.wav", true},
      {"take10.wav", "take#.wav", false},
      {"mississippi", "*sip*", true},
      {"mississippi", "m*iss*ppi", true},
      {"mississippi", "m*x*", false},
      {"aXbYc", "a*b*c", true},
      {"abc", "a*b*d", false},
      {"abc", "***", true},
      // A UTF-8 character is one character.
      {"\xC3\xA9.wav", "?.wav", true},
      {"\xC3\xA9.wav", "??.wav", false},
      {"\xC3\xA9.wav", "[\xC3\xA8-\xC3\xAA].wav", true},
      {"\xFF.wav", "?.wav", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Like(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
  }
}

// The listing's syntax: only "*" and "?" are wildcards, and case counts.
TEST(PatternMatch, ListingSyntaxKeepsCaseAndTakesBracketsLiterally) {
  // "[c-a]" is plain text here, while Like raises an error for the same pattern.
  const Case cases[] = {
      {"Kick [1].wav", "Kick [1]*", true},
      {"Kick 1.wav", "Kick [1]*", false},
      {"a#.wav", "a#.*", true},
      {"a1.wav", "a#.*", false},
      {"A.WAV", "*.wav", false},
      {"a.wav", "?.wav", true},
      {"[c-a]", "[c-a]", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::PatternMatcher(c.pattern, platform::PatternSyntax::Listing).Matches(c.name),
              c.match)
        << c.name << " ~ " << c.pattern;
  }
}

TEST(PatternMatch, MalformedPatternsRaise) {
  for (const char* pattern : {"[abc", "*.[wav", "[c-a]"}) {
    try {
      (void)Like("abc", pattern);
      // Does not end the test, so the remaining patterns are still tried.
      ADD_FAILURE() << pattern;
    } catch (const platform::RunTimeError& e) {
      EXPECT_EQ(e.Number(), platform::kErrInvalidPattern) << pattern;
    }
  }
}

TEST(PatternMatch, ManyStarsAgainstALongNameStayLinear) {
  // Would not finish with naive backtracking.
  const std::string name(20000, 'a');
  EXPECT_FALSE(Like(name, "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
  // The same pattern must match once the name ends in "b", so the quick refusal above cannot come
  // from giving up early.
  EXPECT_TRUE(Like(name + "b", "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
}

}  // namespace
