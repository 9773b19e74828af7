// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's settings files are looked for and where its logs go,
// after the XDG Base Directory rules:
//   settings  $XDG_CONFIG_HOME/quorvane (default ~/.config/quorvane), then
//             each folder of $XDG_CONFIG_DIRS + /quorvane (default
//             /etc/xdg/quorvane), then the application folder;
//   logs      $XDG_STATE_HOME/quorvane (default ~/.local/state/quorvane).
// Relative paths in these variables are ignored, as the rules ask.

#include <string>
#include <vector>

namespace platform::places {

inline constexpr const char* kFolderName = "quorvane";

// The folders searched for a settings file, most personal first.
[[nodiscard]] std::vector<std::string> SettingsFolders();

// The user's own settings folder (where the program may write); empty when
// no home folder is known. Not created here.
[[nodiscard]] std::string PersonalSettingsFolder();

// Full path of `name` in the first of SettingsFolders() that holds it as a
// regular file of at most IniFile::kMaxBytes (a larger one is taken for
// absent); empty when none does.
[[nodiscard]] std::string FindSettingsFile(const std::string& name);

// The folder for logs; empty when no home folder is known.
[[nodiscard]] std::string LogFolder();

// LogFolder(), created with its missing parents (owner-only access) when it
// is not there yet; below the home folder only when the home folder exists. Throws
// std::filesystem::filesystem_error when it cannot be created, std::runtime_error when no home
// folder is known.
std::string CreateLogFolder();

}  // namespace platform::places
