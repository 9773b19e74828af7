// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AppTrackConfig.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/AppInfo.h"
#include "platform/IniFile.h"
#include "platform/SettingsPlaces.h"

namespace services {

namespace {
// A host that could reshape the URL (a path, a query, user info) is refused.
bool IsPlainHost(const std::string& host) {
  // Needed because all_of is true for an empty range.
  if (host.empty()) return false;
  // Taking unsigned char keeps bytes above 0x7F from reaching isalnum as negative values, which is
  // undefined. "name:8080" passes; "name/x" and "user@name" fail.
  return std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
  });
}

AppTrackSettings FromIni(const platform::IniFile& ini) {
  AppTrackSettings settings;
  settings.host = ini.Value("apptrack", "Host").value_or("");
  settings.test_url = ini.Value("apptrack", "TestUrl").value_or("");
  // A refused host ends up like a missing one, and SendUsagePing stops on either.
  if (!IsPlainHost(settings.host)) settings.host.clear();
  return settings;
}
}  // namespace

AppTrackSettings ParseAppTrackSettings(const std::string& ini_text) {
  return FromIni(platform::IniFile::Parse(ini_text));
}

AppTrackSettings LoadAppTrackSettings() {
  const std::string path = platform::places::FindSettingsFile(kAppTrackIniName);
  if (path.empty()) return {};
  return FromIni(platform::IniFile::Read(path));
}

// Works byte by byte and escapes '%' too, so encoding twice changes the text: a space gives "%20",
// and that gives "%2520".
std::string EncodeForRequestLine(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr std::string_view kNotInUrl = "\"#%<>\\^`{|}";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // A negative char would shift to a negative index into kHex. As unsigned, 0xC3 gives digits 12
    // and 3, so "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F || kNotInUrl.find(ch) != std::string_view::npos) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

// The host goes in unencoded, so it should be one that has passed FromIni; only the executable's
// name is escaped here.
std::string PingUrl(const std::string& host, const std::string& executable_name) {
  using namespace platform::app;
  return "http://" + host + "/apptrack/?app=" + EncodeForRequestLine(executable_name) +
         "&version=" + std::to_string(kMajor) + "." + std::to_string(kMinor) + "." +
         std::to_string(kRevision);
}

}  // namespace services
