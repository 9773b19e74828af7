#pragma once
// Name patterns: "*" any run of characters (also none), "?" one character,
// "#" one digit, "[list]" one character from the list (characters and ranges
// such as A-Z), "[!list]" one character not in it; anything else stands for
// itself. Name and pattern are upper-cased (ASCII letters) before matching,
// and the whole name must match the whole pattern. UTF-8 sequences count as
// one character each.

#include <cstdint>
#include <string_view>
#include <vector>

namespace files {

// Number and text of the error raised for a malformed pattern.
inline constexpr int32_t kErrInvalidPattern = 93;

class PatternMatcher {
 public:
  // Raises a RunTimeError (93, "Invalid pattern string") for an unclosed
  // "[" or a descending range.
  explicit PatternMatcher(std::string_view pattern);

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

  std::vector<Token> tokens_;
};

// One-off match of `name` against `pattern`.
[[nodiscard]] bool Like(std::string_view name, std::string_view pattern);

}  // namespace files
