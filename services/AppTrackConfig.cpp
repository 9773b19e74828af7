#include "services/AppTrackConfig.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/AppInfo.h"

namespace services {

namespace {
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A host that could reshape the URL (a path, a query, user info) is refused.
bool IsPlainHost(const std::string& host) {
  if (host.empty()) return false;
  return std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
  });
}
}  // namespace

AppTrackSettings ParseAppTrackSettings(const std::string& ini_text) {
  AppTrackSettings settings;
  std::istringstream in(ini_text);
  std::string line;
  bool in_section = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      in_section = Lower(Trim(line.substr(1, line.find(']') - 1))) == "apptrack";
      continue;
    }
    const auto eq = line.find('=');
    if (!in_section || eq == std::string::npos) continue;
    const std::string key = Lower(Trim(line.substr(0, eq)));
    const std::string value = Trim(line.substr(eq + 1));
    if (key == "host") settings.host = value;
    if (key == "testurl") settings.test_url = value;
  }
  if (!IsPlainHost(settings.host)) settings.host.clear();
  return settings;
}

AppTrackSettings LoadAppTrackSettings() {
  std::ifstream in(platform::app::ApplicationFolder() + "/" + kAppTrackIniName, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseAppTrackSettings(text.str());
}

std::string EncodeForRequestLine(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr std::string_view kNotInUrl = "\"#%<>\\^`{|}";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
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

std::string PingUrl(const std::string& host, const std::string& executable_name) {
  using namespace platform::app;
  return "http://" + host + "/apptrack/?app=" + EncodeForRequestLine(executable_name) +
         "&version=" + std::to_string(kMajor) + "." + std::to_string(kMinor) + "." +
         std::to_string(kRevision);
}

}  // namespace services
