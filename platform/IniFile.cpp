// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <sstream>

// Systems without these flags have neither FIFOs nor links to guard against.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

namespace platform {

namespace {

constexpr const char* kBlanks = " \t\r\n";

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::string Lower(std::string s) {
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
      section = Lower(Trim(line.substr(1, line.find(']') - 1)));
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    ini.sections_[section][Lower(Trim(line.substr(0, eq)))] =
        Trim(WithoutTrailingComment(line.substr(eq + 1)));
  }
  return ini;
}

IniFile IniFile::Read(const std::string& path) {
  // Non-blocking: a FIFO put in the file's place must not hang the program.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  struct stat info {};
  bool whole = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  char buffer[16384];
  while (whole) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      whole = n == 0;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
    whole = text.size() <= kMaxBytes;
  }
  ::close(fd);
  return whole ? Parse(text) : IniFile{};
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
