// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/listing/PatternMatch.h"

#include <string>

#include "platform/RunTimeError.h"

namespace platform {

namespace {

char32_t Upper(char32_t c) {
  return (c >= U'a' && c <= U'z') ? c - (U'a' - U'A') : c;
}

// In an ASCII name each byte is one character, so Matches() can walk it in place without decoding.
// The bytes must be read as unsigned: a signed char would never reach 0x80.
bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Lenient UTF-8 decoding: a byte that does not start a valid sequence stands
// for itself, so every name can be matched.
std::u32string Decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = (b >= 0xF0 && b < 0xF8)   ? 3
                      : (b >= 0xE0 && b < 0xF0) ? 2
                      : (b >= 0xC0 && b < 0xE0) ? 1
                                                : 0;
    // The longer the sequence, the fewer bits its first byte carries: the mask is 0x1F for one
    // extra byte, 0x0F for two, 0x07 for three. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = b & (0x3F >> extra);
    // A sequence cut short by the end of the string fails here, before s[i + k] could read past
    // it.
    bool ok = extra > 0 && i + extra < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + k]);
      ok = (cb & 0xC0) == 0x80;
      c = (c << 6) | (cb & 0x3F);
    }
    if (ok) {
      out.push_back(c);
      i += 1 + extra;
    } else {
      // Only this one byte is used up, so a valid character right after it is still decoded.
      out.push_back(b);
      ++i;
    }
  }
  return out;
}

char32_t Code(char c) {
  return static_cast<unsigned char>(c);
}
char32_t Code(char32_t c) {
  return c;
}

[[noreturn]] void InvalidPattern() {
  throw RunTimeError(kErrInvalidPattern, "Like", "Invalid pattern string");
}

}  // namespace

// Turns the pattern into tokens once, so that one matcher can test many names. Literals and set
// bounds are stored already folded; matching then folds only the name.
PatternMatcher::PatternMatcher(std::string_view pattern, PatternSyntax syntax)
    : foldCase_(syntax == PatternSyntax::Like) {
  const bool like = syntax == PatternSyntax::Like;
  const std::u32string p = Decode(pattern);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char32_t c = Fold(p[i]);
    if (c == U'*') {
      // Runs of stars mean the same as one.
      if (tokens_.empty() || tokens_.back().kind != Kind::Star) tokens_.emplace_back(Kind::Star);
    } else if (c == U'?') {
      tokens_.emplace_back(Kind::Any);
    } else if (!like) {
      // This test stands before those for "#" and "[", which keeps both plain characters in a
      // Listing pattern.
      tokens_.emplace_back(Kind::Literal, c);
    } else if (c == U'#') {
      tokens_.emplace_back(Kind::Digit);
    } else if (c == U'[') {
      Token t(Kind::Set);
      std::size_t j = i + 1;
      if (j < p.size() && p[j] == U'!') {
        t.negated = true;
        ++j;
      }
      const std::size_t first = j;
      while (j < p.size() && p[j] != U']') {
        char32_t lo = Upper(p[j]);
        char32_t hi = lo;
        // "-" between two characters makes a range; at either end it is literal.
        if (j + 2 < p.size() && p[j + 1] == U'-' && p[j + 2] != U']') {
          hi = Upper(p[j + 2]);
          // The bounds are compared after upper-casing: "[a-Z]" is A to Z and passes, "[Z-a]"
          // becomes Z to A and raises.
          if (hi < lo) InvalidPattern();
          j += 2;
        }
        t.ranges.emplace_back(lo, hi);
        ++j;
      }
      if (j >= p.size()) InvalidPattern();
      // Leaves i on the "]", which the loop's own step then passes.
      i = j;
      // "[]" stands for no character at all.
      if (j == first && !t.negated) continue;
      tokens_.push_back(std::move(t));
    } else {
      tokens_.emplace_back(Kind::Literal, c);
    }
  }
}

char32_t PatternMatcher::Fold(char32_t c) const {
  return foldCase_ ? Upper(c) : c;
}

// Expects c already folded, as the tokens are.
bool PatternMatcher::TokenMatches(const Token& t, char32_t c) const {
  switch (t.kind) {
    case Kind::Any:
      return true;
    case Kind::Digit:
      return c >= U'0' && c <= U'9';
    case Kind::Literal:
      return t.ch == c;
    case Kind::Set: {
      bool in = false;
      for (auto [lo, hi] : t.ranges) {
        if (c >= lo && c <= hi) {
          in = true;
          break;
        }
      }
      // "[!]" has no ranges, so it takes any one character, like "?".
      return in != t.negated;
    }
    case Kind::Star:
      break;
  }
  return false;
}

// Every token but "*" takes exactly one character, so going back to the last
// star is enough: linear in practice, never exponential.
template <class Seq>
bool PatternMatcher::MatchSeq(const Seq& name) const {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // starP is the last star met and starN the place in the name where its run currently ends.
  std::size_t n = 0, p = 0, starP = kNone, starN = 0;
  const std::size_t size = name.size();
  while (n < size) {
    const char32_t c = Fold(Code(name[n]));
    if (p < tokens_.size() && tokens_[p].kind != Kind::Star && TokenMatches(tokens_[p], c)) {
      ++n;
      ++p;
    } else if (p < tokens_.size() && tokens_[p].kind == Kind::Star) {
      starP = p++;
      starN = n;
    } else if (starP != kNone) {
      // Let the star take one more character and try again behind it. "*ab" on "aab" fails at the
      // second "a", restarts there with starN = 1 and then matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < tokens_.size() && tokens_[p].kind == Kind::Star) ++p;
  // Trailing stars may stand for nothing, but any other token left over means the name was too
  // short. An empty pattern matches only an empty name.
  return p == tokens_.size();
}

bool PatternMatcher::Matches(std::string_view name) const {
  if (IsAscii(name)) return MatchSeq(name);
  return MatchSeq(Decode(name));
}

// Parses the pattern on every call and raises if it is malformed; for many names, keep a
// PatternMatcher.
bool Like(std::string_view name, std::string_view pattern) {
  return PatternMatcher(pattern).Matches(name);
}

}  // namespace platform
