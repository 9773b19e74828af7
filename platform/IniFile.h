// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one reader of the program's small settings files (FSCLIENT.INI,
// apptrack.ini): "[section]" headers, "key=value" lines, comments after ";"
// or "#". Section and key names are matched without regard to letter case.

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace platform {

class IniFile {
 public:
  // Blank lines, comment lines and lines without "=" are skipped. Keys before
  // the first section header belong to the unnamed section "". A ";" or "#"
  // that follows a blank starts a comment at the end of a value. A key given
  // twice keeps its last value.
  [[nodiscard]] static IniFile Parse(const std::string& text);
  // The file's text parsed; a missing or unreadable file, one that is not a
  // regular file, or one over kMaxBytes reads as empty.
  [[nodiscard]] static IniFile Read(const std::string& path);

  static constexpr std::size_t kMaxBytes = 1024 * 1024;

  // The trimmed value of `key` in `section`, when it is there.
  [[nodiscard]] std::optional<std::string> Value(const std::string& section,
                                                 const std::string& key) const;

 private:
  std::map<std::string, std::map<std::string, std::string>> sections_;  // lower-case names
};

// "1", "yes", "true" or "on" in any letter case.
[[nodiscard]] bool IsTrueSetting(const std::string& value);

}  // namespace platform
