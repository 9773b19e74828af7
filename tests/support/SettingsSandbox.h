// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Points the settings and log folders ($XDG_CONFIG_HOME, $XDG_CONFIG_DIRS,
// $XDG_STATE_HOME) into a temporary folder for as long as it lives, so that
// no test reads the user's own settings or writes to the user's logs.
//   config/quorvane   the personal settings folder
//   etc/quorvane      the one system settings folder
//   state/quorvane    the log folder (not made in advance)

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "support/TempDir.h"

namespace testing_support {

class SettingsSandbox {
 public:
  SettingsSandbox() {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      const char* value = ::getenv(kNames[i]);
      if (value) saved_[i] = value;
    }
    std::filesystem::create_directories(PersonalFolder());
    std::filesystem::create_directories(SystemFolder());
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root_ / "etc").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
  }
  ~SettingsSandbox() {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (saved_[i]) {
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kNames[i]);
      }
    }
  }
  SettingsSandbox(const SettingsSandbox&) = delete;
  SettingsSandbox& operator=(const SettingsSandbox&) = delete;

  [[nodiscard]] const TempDir& Root() const { return root_; }
  [[nodiscard]] std::string PersonalFolder() const { return root_ / "config/quorvane"; }
  [[nodiscard]] std::string SystemFolder() const { return root_ / "etc/quorvane"; }
  [[nodiscard]] std::string LogFolder() const { return root_ / "state/quorvane"; }

 private:
  static constexpr std::array<const char*, 3> kNames = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                                        "XDG_STATE_HOME"};
  TempDir root_;
  std::array<std::optional<std::string>, 3> saved_;
};

}  // namespace testing_support
