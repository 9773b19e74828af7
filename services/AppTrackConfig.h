// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the usage ping goes: the first apptrack.ini of the settings folders
// (platform/SettingsPlaces.h), and the ping URL built from the executable's
// name and the program's version.

#include <string>

namespace services {

inline constexpr const char* kAppTrackIniName = "apptrack.ini";

struct AppTrackSettings {
  std::string host;      // "name" or "name:port"; empty: send nothing
  std::string test_url;  // empty: the test-site check fails without a request
};

// Reads [apptrack] Host= and TestUrl= from the first apptrack.ini found. No
// such file, or a host that is not a plain host name with
// an optional port, gives an empty host.
[[nodiscard]] AppTrackSettings LoadAppTrackSettings();
[[nodiscard]] AppTrackSettings ParseAppTrackSettings(const std::string& ini_text);

// Percent-encodes what cannot stand in an HTTP request line (space, control
// characters, non-ASCII, and the characters a URL may not carry literally:
// " # % < > \ ^ ` { | }); everything else stays as it is.
[[nodiscard]] std::string EncodeForRequestLine(const std::string& text);

// "http://" HOST "/apptrack/?app=" NAME "&version=" major.minor.revision
[[nodiscard]] std::string PingUrl(const std::string& host, const std::string& executable_name);

}  // namespace services
