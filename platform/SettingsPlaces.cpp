// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsPlaces.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/AppInfo.h"
#include "platform/IniFile.h"

namespace platform::places {

namespace {

// Works out the settings and log folders from environment variables, taking absolute paths only
// and falling back on the home folder. An empty string stands for "no such folder" from
// Environment through HomeFolder and BaseFolder up to the callers, so each must test for it before
// adding a name. Nothing is cached: every call reads the environment again. Folders get made in
// CreateLogFolder; the other functions name them or look into them.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool IsAbsolute(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

std::string HomeFolder() {
  const std::string home = Environment("HOME");
  if (IsAbsolute(home)) return home;
  // An unset, empty or relative HOME leads here, to the home folder in the user database. The
  // entry lies in storage that later calls may overwrite, so the path is returned as a string of
  // its own.
  const passwd* entry = ::getpwuid(::getuid());
  if (entry != nullptr && entry->pw_dir != nullptr && IsAbsolute(entry->pw_dir)) {
    return entry->pw_dir;
  }
  return {};
}

// $NAME when it is an absolute path, else the home folder + `fallback`.
std::string BaseFolder(const char* name, const char* fallback) {
  const std::string value = Environment(name);
  if (IsAbsolute(value)) return value;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + fallback;
}

std::vector<std::string> SystemConfigFolders() {
  const std::string list = Environment("XDG_CONFIG_DIRS");
  std::vector<std::string> folders;
  std::size_t start = 0;
  while (start <= list.size()) {
    // Without a further colon, end is the list's size, and start then passes it and ends the loop.
    // "/a:b:/c" (7 bytes) is cut at starts 0, 3 and 5; "b" is relative and dropped, and start 8
    // stops.
    const std::size_t end = std::min(list.find(':', start), list.size());
    const std::string folder = list.substr(start, end - start);
    if (IsAbsolute(folder)) folders.push_back(folder);
    start = end + 1;
  }
  // The default also applies when the variable is set but holds no absolute folder.
  if (folders.empty()) folders.emplace_back("/etc/xdg");
  return folders;
}

}  // namespace

std::vector<std::string> SettingsFolders() {
  std::vector<std::string> folders;
  const std::string personal = BaseFolder("XDG_CONFIG_HOME", "/.config");
  if (!personal.empty()) folders.push_back(personal + "/" + kFolderName);
  for (const std::string& system : SystemConfigFolders()) {
    folders.push_back(system + "/" + kFolderName);
  }
  // The first match wins in FindSettingsFile, so a file beside the program serves only when no
  // earlier folder has one.
  folders.push_back(app::ApplicationFolder());
  return folders;
}

std::string PersonalSettingsFolder() {
  const std::string personal = BaseFolder("XDG_CONFIG_HOME", "/.config");
  return personal.empty() ? std::string() : personal + "/" + kFolderName;
}

std::string FindSettingsFile(const std::string& name) {
  for (const std::string& folder : SettingsFolders()) {
    std::error_code ec;
    const std::string path = folder + "/" + name;
    // A failed query counts as "not here" and the search goes on; ec is tested last because
    // file_size may set it too.
    if (std::filesystem::is_regular_file(path, ec) &&
        std::filesystem::file_size(path, ec) <= IniFile::kMaxBytes && !ec) {
      return path;
    }
  }
  return {};
}

std::string LogFolder() {
  const std::string state = BaseFolder("XDG_STATE_HOME", "/.local/state");
  return state.empty() ? std::string() : state + "/" + kFolderName;
}

std::string CreateLogFolder() {
  const std::string folder = LogFolder();
  if (folder.empty()) throw std::runtime_error("no home folder for the logs");
  // Folders are made below the home folder, never the home folder itself: a
  // HOME that names a missing folder is a mistake to leave alone.
  if (!IsAbsolute(Environment("XDG_STATE_HOME"))) {
    std::error_code ec;
    if (!std::filesystem::is_directory(HomeFolder(), ec)) {
      throw std::filesystem::filesystem_error(
          "the home folder is missing", HomeFolder(),
          std::make_error_code(std::errc::no_such_file_or_directory));
    }
  }
  // Each folder made here is the user's own: logs name the files worked on.
  const std::filesystem::path path(folder);
  // Grows one part at a time: for "/home/u/.local/state/quorvane" it is "/", "/home", "/home/u"
  // and so on, each parent before its child.
  std::filesystem::path made;
  for (const auto& part : path) {
    made /= part;
    // EEXIST is the normal answer for the upper folders. Mode 0700 applies to new folders only;
    // those already there keep their rights.
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
      throw std::filesystem::filesystem_error("cannot create the log folder", made,
                                              std::error_code(errno, std::generic_category()));
    }
  }
  // EEXIST also comes back when a plain file has the name, so the last part is checked to be a
  // folder.
  if (!std::filesystem::is_directory(path)) {
    throw std::filesystem::filesystem_error("the log folder is not a folder", path,
                                            std::make_error_code(std::errc::not_a_directory));
  }
  return folder;
}

}  // namespace platform::places
