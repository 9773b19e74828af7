// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Name patterns, in two syntaxes:
// - Like: "*" any run of characters (also none), "?" one character, "#" one
//   digit, "[list]" one character from the list (characters and ranges such
//   as A-Z), "[!list]" one character not in it; anything else stands for
//   itself. Name and pattern are upper-cased (ASCII letters) before matching.
// - Listing: the directory listing's "*" and "?" only, case kept, as names on
//   Linux are case-sensitive.
// The whole name must match the whole pattern. UTF-8 sequences count as one
// character each.

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// Number and text of the error raised for a malformed pattern.
inline constexpr int32_t kErrInvalidPattern = 93;

enum class PatternSyntax : uint8_t { Like, Listing };

class PatternMatcher {
 public:
  // Raises a RunTimeError (93, "Invalid pattern string") for an unclosed
  // "[" or a descending range; a Listing pattern is never malformed.
  explicit PatternMatcher(std::string_view pattern, PatternSyntax syntax = PatternSyntax::Like);

  [[nodiscard]] bool Matches(std::string_view name) const;

 private:
  enum class Kind : uint8_t { Star, Any, Digit, Literal, Set };
  struct Token {
    explicit Token(Kind k, char32_t c = 0) : kind(k), ch(c) {}
    Kind kind;
    bool negated = false;
    char32_t ch = 0;
    std::vector<std::pair<char32_t, char32_t>> ranges;
  };

  [[nodiscard]] bool TokenMatches(const Token& t, char32_t c) const;
  template <class Seq>
  [[nodiscard]] bool MatchSeq(const Seq& name) const;

  [[nodiscard]] char32_t Fold(char32_t c) const;

  bool foldCase_ = true;
  std::vector<Token> tokens_;
};

// One-off match of `name` against a Like `pattern`.
[[nodiscard]] bool Like(std::string_view name, std::string_view pattern);

}  // namespace platform
