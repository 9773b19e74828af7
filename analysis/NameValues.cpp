// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/NameValues.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <vector>

namespace analysis {

namespace {

// Reads a tempo and a musical key out of a file name's stem by fixed text rules. For tempo,
// BpmTokens searches the lower-cased text first, and BareTempo over the split tokens is tried only
// when no number marked "bpm" was found. For key, NoteToken reads each token by itself, then
// KeyFromName uses the neighbouring tokens to settle doubtful letters. Readings that still
// conflict give nothing rather than a pick. The functions share only constant tables, so calls are
// independent.
bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool IsAlpha(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Changes ASCII letters only, so the length stays the same and the bytes of "♯" and "♭" pass
// through untouched.
std::string Lower(std::string s) {
  for (auto& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Empty text fails, which lets callers use this as a combined "present and well formed" test.
bool AllOf(std::string_view s, bool (*pred)(unsigned char)) {
  return !s.empty() && std::all_of(s.begin(), s.end(),
                                   [&](char c) { return pred(static_cast<unsigned char>(c)); });
}

template <std::size_t N>
bool OneOf(std::string_view word, const std::array<std::string_view, N>& words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// A run of name characters and the separator text in front of it.
struct Token {
  std::string text;
  std::string before;  // separators between the previous token and this one
};

// Splits on everything that is not an ASCII letter, digit, '#' or a non-ASCII
// byte (so that "♯" and "♭" stay inside their token).
std::vector<Token> Tokens(const std::string& stem) {
  std::vector<Token> tokens;
  Token current;
  std::string separators;
  for (char ch : stem) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsAsciiAlnum(c) || c == '#' || c >= 0x80) {
      // The separators are taken at a token's first character only: "Ab-major" gives "Ab" with
      // nothing before it and "major" with "-".
      if (current.text.empty()) current.before = separators;
      current.text += ch;
      separators.clear();
    } else {
      if (!current.text.empty()) tokens.push_back(std::move(current));
      // The reset empties the moved-from token, so a second separator in a row cannot push it
      // again.
      current = Token{};
      separators += ch;
    }
  }
  if (!current.text.empty()) tokens.push_back(std::move(current));
  return tokens;
}

// ---- tempo ----------------------------------------------------------------

// Words after which a number counts something else.
constexpr std::array<std::string_view, 48> kCountWords = {
    "vol",       "volume", "take",    "tk",     "part", "pt",      "no",      "nr",
    "num",       "number", "track",   "trk",    "v",    "ver",     "version", "var",
    "variation", "kit",    "bar",     "bars",   "beat", "beats",   "step",    "steps",
    "patch",     "preset", "program", "prog",   "bank", "layer",   "mix",     "ch",
    "channel",   "mic",    "room",    "sample", "smp",  "file",    "pattern", "mpc",
    "sp",        "tr",     "jp",      "sh",     "mk",   "chapter", "ep",      "lp"};
// Units and counts that a number may carry instead of a tempo.
constexpr std::array<std::string_view, 20> kUnitWords = {
    "hz",   "khz",   "k",  "bit",  "bits",  "ms", "s", "sec",     "bar", "bars",
    "beat", "beats", "st", "semi", "cents", "db", "x", "percent", "v",   "ppq"};

// Whatever the process locale says about decimal commas.
std::optional<double> ParseNumber(std::string_view text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, as from_chars would otherwise accept a number with a tail
  // behind it.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "92" or "92.5": two or three digits and up to three decimals.
std::optional<double> TempoNumber(std::string_view text) {
  const auto dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view decimals = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  if (whole.size() < 2 || whole.size() > 3 || !AllOf(whole, IsDigit)) return std::nullopt;
  if (dot != std::string_view::npos &&
      (decimals.empty() || decimals.size() > 3 || !AllOf(decimals, IsDigit))) {
    return std::nullopt;
  }
  const auto value = ParseNumber(text);
  // This range is wider than BareTempo's 60 to 200, because here the "bpm" beside the number
  // already vouches for it.
  if (!value || *value < 40.0 || *value > 300.0) return std::nullopt;
  return value;
}

bool IsTempoSeparator(char c) {
  return c == ' ' || c == '-' || c == '_' || c == ':' || c == '=';
}
bool IsNumberChar(char c) {
  return IsDigit(static_cast<unsigned char>(c)) || c == '.';
}

// Every "NNbpm" and "bpmNN" (with up to three separators between) in `lower`.
std::vector<double> BpmTokens(const std::string& lower) {
  std::vector<double> values;
  for (auto at = lower.find("bpm"); at != std::string::npos; at = lower.find("bpm", at + 1)) {
    const std::size_t end = at + 3;
    // The number before: "128bpm", "128 BPM", "128_BPM".
    if (end == lower.size() || !IsAlpha(static_cast<unsigned char>(lower[end]))) {
      // Steps back over at most three separators. ':' and '=' stop the walk, since they introduce
      // a number after the word ("bpm=128"), not one before it.
      std::size_t stop = at;
      while (stop > 0 && at - stop < 3 && IsTempoSeparator(lower[stop - 1]) &&
             lower[stop - 1] != ':' && lower[stop - 1] != '=') {
        --stop;
      }
      std::size_t begin = stop;
      while (begin > 0 && IsNumberChar(lower[begin - 1])) --begin;
      // The run of digits and dots is taken whole, so "1128bpm" is refused for its four digits
      // instead of being read as 128.
      if (auto v = TempoNumber(std::string_view(lower).substr(begin, stop - begin))) {
        values.push_back(*v);
        // A number in front settles this "bpm": "120bpm90" gives 120 and the 90 is not looked at.
        continue;
      }
    }
    // The number after: "BPM128", "bpm-128".
    if (at == 0 || !IsAlpha(static_cast<unsigned char>(lower[at - 1]))) {
      std::size_t begin = end;
      while (begin < lower.size() && begin - end < 3 && IsTempoSeparator(lower[begin])) ++begin;
      std::size_t stop = begin;
      while (stop < lower.size() && IsNumberChar(lower[stop])) ++stop;
      if (auto v = TempoNumber(std::string_view(lower).substr(begin, stop - begin))) {
        values.push_back(*v);
      }
    }
  }
  return values;
}

std::optional<double> Unique(const std::vector<double>& values) {
  if (values.empty()) return std::nullopt;
  // Repeats of one value agree, but 64 and 128 together give nothing, even though one is double
  // the other.
  for (double v : values) {
    if (v != values.front()) return std::nullopt;
  }
  return values.front();
}

std::optional<double> BareTempo(const std::vector<Token>& tokens) {
  std::vector<double> found;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i].text;
    // At most three digits pass, so the stoi below can neither throw nor overflow. A leading zero,
    // as in "090", marks a running number.
    if (!AllOf(t, IsDigit) || t.size() < 2 || t.size() > 3 || t[0] == '0') continue;
    const int value = std::stoi(t);
    if (value < 60 || value > 200) continue;
    if (i > 0 && OneOf(Lower(tokens[i - 1].text), kCountWords)) continue;
    if (i + 1 < tokens.size() && OneOf(Lower(tokens[i + 1].text), kUnitWords)) continue;
    // '%' is a separator, so it is found in front of the next token: in "Loop 80% wet" it rules
    // out the 80.
    if (i + 1 < tokens.size() && tokens[i + 1].before.find('%') != std::string::npos) continue;
    found.push_back(value);
  }
  // Unlike Unique, this refuses a repeated number too: two candidates, even equal ones, leave the
  // name without a bare tempo.
  return found.size() == 1 ? std::optional<double>(found.front()) : std::nullopt;
}

// ---- key ------------------------------------------------------------------

constexpr std::array<int, 7> kLetterPitch = {9, 11, 0, 2, 4, 5, 7};  // A..G

// The signs as UTF-8 bytes, three each, matched as plain prefixes without decoding the name.
constexpr std::string_view kSharpSign = "\xE2\x99\xAF";
constexpr std::string_view kFlatSign = "\xE2\x99\xAD";

enum class Quality { kNone, kMinor, kMajor };

std::optional<Quality> QualityWord(std::string_view word) {
  const std::string lower = Lower(std::string(word));
  if (lower == "min" || lower == "minor") return Quality::kMinor;
  if (lower == "maj" || lower == "major") return Quality::kMajor;
  return std::nullopt;
}

// Words in front of a lone letter that make it a label, not a note.
constexpr std::array<std::string_view, 36> kLabelWords = {
    "take", "tk",        "part",   "pt",      "vol",     "volume", "version", "ver",   "v",
    "var",  "variation", "mix",    "side",    "section", "sect",   "kit",     "group", "grp",
    "set",  "bank",      "preset", "pattern", "patt",    "type",   "option",  "alt",   "scene",
    "mic",  "channel",   "ch",     "room",    "layer",   "fill",   "disc",    "cd",    "plan"};

// A reading of one token. Weak readings must pass the context tests in KeyFromName and are dropped
// once a strong one exists.
struct KeyToken {
  NamedKey key;
  bool strong = false;  // carries an accidental, a quality, an octave or "key"
};

// One token read as a note: letter, accidental, quality or octave.
std::optional<KeyToken> NoteToken(std::string_view t) {
  if (t.empty()) return std::nullopt;
  const char letter = t[0];
  const bool upper = letter >= 'A' && letter <= 'G';
  if (!upper && !(letter >= 'a' && letter <= 'g')) return std::nullopt;
  KeyToken k;
  k.key.note = kLetterPitch[static_cast<std::size_t>((upper ? letter - 'A' : letter - 'a'))];
  std::string_view rest = t.substr(1);
  bool accidental = false;
  if (rest.starts_with('#') || rest.starts_with(kSharpSign)) {
    k.key.note += 1;
    rest.remove_prefix(rest.starts_with('#') ? 1 : kSharpSign.size());
    accidental = true;
  } else if (rest.starts_with('b') || rest.starts_with(kFlatSign)) {
    // Adding 11 is one semitone down modulo 12 without going negative: "Ab" is 9 + 11 = 20, which
    // becomes 8.
    k.key.note += 11;
    rest.remove_prefix(rest.starts_with('b') ? 1 : kFlatSign.size());
    accidental = true;
  }
  k.key.note %= 12;
  if (rest.empty()) {
    // A lone lower-case letter is a word ("a"), not a note.
    if (!upper && !accidental) return std::nullopt;
    // A bare capital such as "C" is returned as weak, leaving its neighbours to decide whether it
    // is a note.
    k.strong = accidental;
    return k;
  }
  if (rest == "m") {
    if (!upper) return std::nullopt;  // "am", "em" are words
    k.key.minor = true;
    k.strong = true;
    return k;
  }
  // Lower-case letters are accepted here, since "amin" is no ordinary word the way "am" is.
  if (auto q = QualityWord(rest)) {
    k.key.minor = *q == Quality::kMinor;
    k.strong = true;
    return k;
  }
  // An octave number: "C3", "F#2", "A-1" is split, so only 0..9 here.
  if (upper && rest.size() == 1 && IsDigit(static_cast<unsigned char>(rest[0]))) {
    k.strong = true;
    // MIDI 60 is C4; the letter's octave, whatever its accidental ("B#3" is C4).
    const int natural = kLetterPitch[static_cast<std::size_t>(letter - 'A')];
    // The modulo above may have wrapped the note, so the shift is brought back to one semitone
    // either way. For "B#3" it is 0 - 11 = -11, corrected to 1, giving 4 * 12 + 11 + 1 = 60. For
    // "Cb4" it is 11, corrected to -1, giving 59.
    const int shift = k.key.note - natural;
    k.key.midi = (rest[0] - '0' + 1) * 12 + natural +
                 (shift > 6    ? shift - 12
                  : shift < -6 ? shift + 12
                               : shift);
    return k;
  }
  // Any other remainder means a word that merely starts with a note letter, such as "Bass" or
  // "FX".
  return std::nullopt;
}

}  // namespace

std::string FileStem(const std::string& path) {
  const auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The size test leaves a name that is nothing but ".wav" as it is, rather than returning an
  // empty stem.
  if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".wav")
    name.resize(name.size() - 4);
  return name;
}

std::optional<double> TempoFromName(const std::string& stem) {
  const std::vector<double> named = BpmTokens(Lower(stem));
  // Marked numbers that disagree end the search here, with no fallback to a bare number.
  if (!named.empty()) return Unique(named);
  return BareTempo(Tokens(stem));
}

bool TempoMarkedInName(const std::string& stem) {
  // Marks that contradict each other count as no mark, in line with TempoFromName returning
  // nothing for them.
  return Unique(BpmTokens(Lower(stem))).has_value();
}

std::optional<NamedKey> KeyFromName(const std::string& stem) {
  const std::vector<Token> tokens = Tokens(stem);
  std::vector<KeyToken> found;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    auto k = NoteToken(tokens[i].text);
    if (!k) continue;
    const Token* next = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
    const std::string prev = i > 0 ? Lower(tokens[i - 1].text) : "";
    const std::string prev2 = i > 1 ? Lower(tokens[i - 2].text) : "";
    // "A minor", "Ab-major", "C# min"
    if (next && k->key.minor == false && next->before.size() == 1 &&
        std::string_view(" _-").find(next->before[0]) != std::string_view::npos) {
      // Exactly one separator may join the two, so "A - minor" is not paired here.
      if (auto q = QualityWord(next->text)) {
        k->key.minor = *q == Quality::kMinor;
        k->strong = true;
        // Steps past the quality word, which now belongs to this note.
        ++i;
        found.push_back(*k);
        continue;
      }
    }
    // "Key of E" makes the lone letter strong, so the label and word tests below no longer apply
    // to it.
    if (prev == "key" || (prev == "of" && prev2 == "key")) k->strong = true;
    if (!k->strong) {
      if (OneOf(prev, kLabelWords)) continue;
      // "B-side", "A Day": a lone letter joined to a word is part of the words.
      const bool wordFollows = next && AllOf(next->text, IsAlpha) && Lower(next->text) != "bpm" &&
                               Lower(next->text) != "key";
      // Other capitals before a spaced word stay as weak readings: "C Piano" keeps its C, while "A
      // Day" and "B-side" are dropped.
      if (wordFollows &&
          (next->before.find_first_of("-'") != std::string::npos || tokens[i].text == "A")) {
        continue;
      }
    }
    found.push_back(*k);
  }
  const bool anyStrong =
      std::any_of(found.begin(), found.end(), [](const KeyToken& k) { return k.strong; });
  std::optional<NamedKey> key;
  for (const KeyToken& k : found) {
    // In "B Loop Am" the weak B is ignored, so it cannot clash with the A minor.
    if (anyStrong && !k.strong) continue;
    if (key && key->note != k.key.note) return std::nullopt;  // two notes named: no reading
    // For the same note named twice, the first reading stays unless a later one is minor: "Am A3"
    // remains A minor.
    if (!key || k.key.minor) key = k.key;
  }
  return key;
}

}  // namespace analysis
