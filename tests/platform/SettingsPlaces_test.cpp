// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsPlaces.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/AppInfo.h"
#include "support/TempDir.h"

namespace {

namespace places = platform::places;
using Folders = std::vector<std::string>;

// Sets the variables the places are made of and puts them back afterwards.
class Environment {
 public:
  // Copies the values, because the pointer from getenv may not survive a later setenv. A variable
  // that is not set leaves its slot empty, which is different from holding "".
  Environment() {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (const char* value = ::getenv(kNames[i])) saved_[i] = value;
    }
  }
  ~Environment() {
    // An empty slot makes Set remove the variable, so one that was unset before is unset again and
    // not left as "".
    for (std::size_t i = 0; i < kNames.size(); ++i) Set(kNames[i], saved_[i]);
  }
  // A copy would write the saved values back a second time from its own destructor.
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  // Only nullopt removes the variable. An empty string sets it to an empty value, and the table
  // below needs both cases.
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

 private:
  // A test that changes another variable must have its name here, or the change leaks into later
  // tests. The sizes of both arrays have to grow together.
  static constexpr std::array<const char*, 4> kNames = {"HOME", "XDG_CONFIG_HOME",
                                                        "XDG_CONFIG_DIRS", "XDG_STATE_HOME"};
  // Slot i belongs to kNames[i].
  std::array<std::optional<std::string>, 4> saved_;
};

class SettingsPlaces : public ::testing::Test {
 protected:
  // Fixes the application folder, which the table expects as the last settings folder.
  void SetUp() override { platform::app::OverrideApplicationFolder("/opt/app"); }
  void TearDown() override { platform::app::OverrideApplicationFolder(""); }
  // Built before SetUp and destroyed after TearDown, so the variables are restored even when a
  // test fails.
  Environment environment;
};

TEST_F(SettingsPlaces, FollowTheBaseDirectoryRules) {
  using V = std::optional<std::string>;
  struct Case {
    const char* name;
    V config_home, config_dirs, state_home;
    Folders settings;
    std::string logs;
  };
  // The expected folders run from the user's own through the system ones to the application's. Of
  // "a:/b::rel/x" only "/b" is absolute and kept. When no entry is left, as with "a:b", the
  // default /etc/xdg is used.
  const Case cases[] = {
      {"defaults",
       {},
       {},
       {},
       {"/h/.config/quorvane", "/etc/xdg/quorvane", "/opt/app"},
       "/h/.local/state/quorvane"},
      {"empty means unset",
       "",
       "",
       "",
       {"/h/.config/quorvane", "/etc/xdg/quorvane", "/opt/app"},
       "/h/.local/state/quorvane"},
      {"set",
       "/c",
       "/a:/b",
       "/s",
       {"/c/quorvane", "/a/quorvane", "/b/quorvane", "/opt/app"},
       "/s/quorvane"},
      {"relative paths are ignored",
       "c",
       "a:/b::rel/x",
       "s",
       {"/h/.config/quorvane", "/b/quorvane", "/opt/app"},
       "/h/.local/state/quorvane"},
      {"no usable system folder",
       {},
       "a:b",
       {},
       {"/h/.config/quorvane", "/etc/xdg/quorvane", "/opt/app"},
       "/h/.local/state/quorvane"},
  };
  // Gives the defaults a known start, so they can be written out as /h/.config and
  // /h/.local/state.
  Environment::Set("HOME", "/h");
  for (const Case& c : cases) {
    Environment::Set("XDG_CONFIG_HOME", c.config_home);
    Environment::Set("XDG_CONFIG_DIRS", c.config_dirs);
    Environment::Set("XDG_STATE_HOME", c.state_home);
    EXPECT_EQ(places::SettingsFolders(), c.settings) << c.name;
    EXPECT_EQ(places::LogFolder(), c.logs) << c.name;
  }
}

TEST_F(SettingsPlaces, FindsTheFirstRegularFile) {
  testing_support::TempDir dir;
  Environment::Set("XDG_CONFIG_HOME", dir / "home");
  Environment::Set("XDG_CONFIG_DIRS", dir / "one" + ":" + dir / "two");
  std::filesystem::create_directories(dir / "home/quorvane/a.ini");  // a folder, not a file
  // The folder one is never created, so the search also has to pass over a missing place.
  std::filesystem::create_directories(dir / "two/quorvane");
  // An empty file is enough: the search looks for a regular file, not for content.
  std::ofstream(dir / "two/quorvane/a.ini") << "";
  EXPECT_EQ(places::FindSettingsFile("a.ini"), dir / "two/quorvane/a.ini");
  EXPECT_EQ(places::FindSettingsFile("b.ini"), "");
}

TEST_F(SettingsPlaces, TheLogFolderIsMadeForTheUserAlone) {
  testing_support::TempDir dir;
  Environment::Set("XDG_STATE_HOME", dir / "state/deeper");
  EXPECT_EQ(places::CreateLogFolder(), dir / "state/deeper/quorvane");
  // The parents made on the way must be private too, not just the last folder.
  for (const char* made : {"state", "state/deeper", "state/deeper/quorvane"}) {
    struct stat info {};
    ASSERT_EQ(::stat((dir / made).c_str(), &info), 0) << made;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  // Made already: fine. A file in the way: an error.
  EXPECT_EQ(places::CreateLogFolder(), dir / "state/deeper/quorvane");
  std::ofstream(dir / "file") << "x";
  // The state folder is now a plain file, so no quorvane folder can be made below it.
  Environment::Set("XDG_STATE_HOME", dir / "file");
  EXPECT_THROW(places::CreateLogFolder(), std::filesystem::filesystem_error);
}

}  // namespace
