// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AppTrackConfig.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QStringList>
#include <fstream>
#include <sstream>

#include "platform/AppInfo.h"
#include "platform/SettingsPlaces.h"
#include "support/SettingsSandbox.h"

namespace {

using services::EncodeForRequestLine;

// Checks how the tracking ping gets its address: settings text is parsed for a host and a test
// page, the first settings file found supplies that text, and PingUrl puts the host and the
// encoded program name into a URL. An empty host means that nothing is sent, so refused and
// missing hosts both come out empty. Tests that load files swap the settings and application
// folders for temporary ones. The last test holds the list of settings folders to Qt's.
TEST(EncodeForRequestLine, EncodesOnlyWhatCannotStandInARequestLine) {
  struct Case {
    std::string name;
    std::string encoded;
  };
  // A percent sign is encoded as well, so a name that already looks encoded keeps its literal
  // text.
  const Case cases[] = {
      {"Quorvane", "Quorvane"},
      {"My Tagger", "My%20Tagger"},
      {"tab\there", "tab%09here"},
      {"line\r\nGET /x", "line%0D%0AGET%20/x"},
      {std::string("nul\0x", 5), "nul%00x"},
      {"del\x7f", "del%7F"},
      {"caf\xc3\xa9", "caf%C3%A9"},
      {"a#b%c\"d<e>f\\g^h`i{j|k}l", "a%23b%25c%22d%3Ce%3Ef%5Cg%5Eh%60i%7Bj%7Ck%7Dl"},
      // Reserved characters that may stand in a query are sent as they are.
      {"a&b=c?d/e+f;g,h:i@j!k$l'm(n)o*p~q_r-s.t", "a&b=c?d/e+f;g,h:i@j!k$l'm(n)o*p~q_r-s.t"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeForRequestLine(c.name), c.encoded) << c.name;
}

TEST(PingUrl, CarriesTheNameAndTheVersionWithoutTheFileVersionsThirdNumber) {
  EXPECT_EQ(services::PingUrl("track.example", "Quorvane"),
            "http://track.example/apptrack/?app=Quorvane&version=2.3.7");
  // The port belongs to the host setting and passes through as it stands, while the blank in the
  // name becomes %20.
  EXPECT_EQ(services::PingUrl("127.0.0.1:8080", "My Tagger"),
            "http://127.0.0.1:8080/apptrack/?app=My%20Tagger&version=2.3.7");
}

TEST(ParseAppTrackSettings, ReadsHostAndTestUrlOfTheAppTrackSection) {
  struct Case {
    std::string ini;
    std::string host;
    std::string test_url;
  };
  // Section and key names match in any letter case, and blanks and a CR around a value are
  // dropped. Keys under another section, or under none, do not count.
  const Case cases[] = {
      {"[apptrack]\nHost=track.example\nTestUrl=http://www.example.com/\n", "track.example",
       "http://www.example.com/"},
      {"[AppTrack]\r\n  host = 127.0.0.1:81 \r\n testurl=http://x/\r\n", "127.0.0.1:81",
       "http://x/"},
      {"; no host shipped\n[apptrack]\n;Host=track.example\nTestUrl=http://x/\n", "", "http://x/"},
      {"[other]\nHost=track.example\n", "", ""},
      {"Host=track.example\n", "", ""},
      {"[apptrack]\nHost=\n", "", ""},
      // A host that would reshape the URL is refused: nothing is sent.
      {"[apptrack]\nHost=evil.example/x?y=\n", "", ""},
      {"[apptrack]\nHost=user@track.example\n", "", ""},
      {"[apptrack]\nHost=track example\n", "", ""},
      {"[apptrack]\nHost=[::1]:8080\n", "[::1]:8080", ""},
      // Comments after the values, as the documented example has them.
      {"[apptrack]\nHost=track.example   ; the server\nTestUrl=http://x/ ; a page\n",
       "track.example", "http://x/"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const auto settings = services::ParseAppTrackSettings(c.ini);
    // The row with the commented-out host still yields its test page, so one key does not depend
    // on the other.
    EXPECT_EQ(settings.host, c.host) << c.ini;
    EXPECT_EQ(settings.test_url, c.test_url) << c.ini;
  }
}

}  // namespace

namespace {

TEST(ShippedAppTrackIni, NamesNoHost) {
  std::ifstream in(QUORVANE_SOURCE_DIR "/resources/apptrack.ini", std::ios::binary);
  // Without this stop a missing file would read as empty text, give no host and pass.
  ASSERT_TRUE(in);
  std::ostringstream text;
  text << in.rdbuf();
  const auto settings = services::ParseAppTrackSettings(text.str());
  EXPECT_EQ(settings.host, "");
  EXPECT_EQ(settings.test_url, "");
}

}  // namespace

namespace {

TEST(LoadAppTrackSettings, TheFirstFileFoundWins) {
  const testing_support::SettingsSandbox places;
  const testing_support::TempDir application;
  platform::app::OverrideApplicationFolder(application.Path());
  const auto write = [](const std::string& folder, const std::string& host) {
    std::ofstream(folder + "/apptrack.ini") << "[apptrack]\nHost=" << host << "\n";
  };
  // Files appear from the last folder searched to the first, so each new one has to take over from
  // the one before. That also needs the settings to be read afresh on each call.
  write(application.Path(), "application.example");
  EXPECT_EQ(services::LoadAppTrackSettings().host, "application.example");
  write(places.SystemFolder(), "system.example");
  EXPECT_EQ(services::LoadAppTrackSettings().host, "system.example");
  // A personal file without a host switches the ping off.
  std::ofstream(places.PersonalFolder() + "/apptrack.ini") << "[apptrack]\n";
  EXPECT_EQ(services::LoadAppTrackSettings().host, "");
  platform::app::OverrideApplicationFolder("");
}

// The window's settings folders are the ones Qt names for the same rules.
TEST(SettingsFolders, AgreeWithQtsConfigLocations) {
  const testing_support::SettingsSandbox places;
  // An empty XDG_CONFIG_DIRS counts as unset in the XDG rules, so the second round covers the
  // default folders.
  for (const char* dirs : {"/a:/b", ""}) {
    ::setenv("XDG_CONFIG_DIRS", dirs, 1);
    QStringList expected;
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
      expected << folder + "/quorvane";
    }
    // The program's own folder is added by hand, as the last place searched; the comparison below
    // covers order as well as content.
    expected << QString::fromStdString(platform::app::ApplicationFolder());
    QStringList actual;
    for (const std::string& folder : platform::places::SettingsFolders()) {
      actual << QString::fromStdString(folder);
    }
    EXPECT_EQ(actual, expected) << dirs;
  }
}

}  // namespace
