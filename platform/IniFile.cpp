// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/PrivateFile.h"

namespace platform {

namespace {

// Turns settings text into a map of sections, each holding a map of keys to values. Parsing goes
// line by line and remembers the current section; lookups then search section first, key second.
// Both sides lower-case the names, which is what makes them match, while values keep their case.
constexpr const char* kBlanks = " \t\r\n";

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::string Lower(std::string s) {
  // The parameter is unsigned char because tolower is undefined for negative values, which bytes
  // above 0x7F can be as plain char.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool IsComment(char c) {
  return c == ';' || c == '#';
}

// The documented examples carry comments after their values; a URL or a
// host never holds a blank, so a blank before ";" or "#" cannot be data.
std::string WithoutTrailingComment(const std::string& value) {
  for (std::size_t i = 1; i < value.size(); ++i) {
    if (IsComment(value[i]) && (value[i - 1] == ' ' || value[i - 1] == '\t')) {
      return value.substr(0, i);
    }
  }
  return value;
}

}  // namespace

IniFile IniFile::Parse(const std::string& text) {
  IniFile ini;
  std::istringstream in(text);
  std::string line;
  std::string section;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || IsComment(line.front())) continue;
    if (line.front() == '[') {
      // Without a "]" the count is npos - 1, which still takes the rest of the line, so "[a" opens
      // section "a".
      section = Lower(Trim(line.substr(1, line.find(']') - 1)));
      continue;
    }
    // The first "=" splits the line, so "url=x?a=b" keeps "x?a=b" as its value.
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The comment is cut before trimming because its leading blank marks it: "k= ;x" gives an
    // empty value, whereas "k=a;b ;c" gives "a;b".
    ini.sections_[section][Lower(Trim(line.substr(0, eq)))] =
        Trim(WithoutTrailingComment(line.substr(eq + 1)));
  }
  return ini;
}

IniFile IniFile::Read(const std::string& path) {
  const std::optional<std::string> text = ReadSmallFile(path, kMaxBytes);
  return text ? Parse(*text) : IniFile{};
}

std::optional<std::string> IniFile::Value(const std::string& section,
                                          const std::string& key) const {
  const auto s = sections_.find(Lower(section));
  if (s == sections_.end()) return std::nullopt;
  const auto k = s->second.find(Lower(key));
  if (k == s->second.end()) return std::nullopt;
  return k->second;
}

bool IsTrueSetting(const std::string& value) {
  const std::string v = Lower(value);
  return v == "1" || v == "yes" || v == "true" || v == "on";
}

}  // namespace platform
