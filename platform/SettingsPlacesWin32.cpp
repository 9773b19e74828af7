// SPDX-License-Identifier: GPL-3.0-or-later
// Settings and logs on Windows: the user's roaming application data, then
// the application folder; logs in the local application data.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/AppInfo.h"
#include "platform/FileStatus.h"
#include "platform/SettingsPlaces.h"
#include "platform/Win32Paths.h"

namespace platform::places {

namespace {

// Works out the settings and log folders from APPDATA and LOCALAPPDATA, read as UTF-16 and kept as
// UTF-8. A missing variable becomes an empty string, which SettingsFolders leaves out and
// CreateLogFolder reports as an exception.
std::string Environment(const wchar_t* name) {
  const wchar_t* value = ::_wgetenv(name);
  return value ? win32::Narrow(value) : std::string();
}

}  // namespace

std::vector<std::string> SettingsFolders() {
  std::vector<std::string> folders;
  const std::string personal = Environment(L"APPDATA");
  if (!personal.empty()) folders.push_back(personal + "\\" + kFolderName);
  folders.push_back(app::ApplicationFolder());
  return folders;
}

std::string FindSettingsFile(const std::string& name) {
  for (const std::string& folder : SettingsFolders()) {
    const std::string path = folder + "\\" + name;
    FileStatus st{};
    // Anything but a regular file, or a failed query, sends the search on to the next folder.
    if (StatPath(path, st) == 0 && S_ISREG(st.st_mode)) return path;
  }
  return {};
}

std::string LogFolder() {
  const std::string local = Environment(L"LOCALAPPDATA");
  return local.empty() ? std::string() : local + "\\" + kFolderName;
}

std::string CreateLogFolder() {
  const std::string folder = LogFolder();
  if (folder.empty()) throw std::runtime_error("no local application data folder for the logs");
  for (std::size_t at = folder.find_first_of("\\/", 3);; at = folder.find_first_of("\\/", at + 1)) {
    const std::string made = folder.substr(0, at);
    if (!::CreateDirectoryW(win32::SystemPath(made).c_str(), nullptr) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
      throw std::filesystem::filesystem_error(
          "cannot create the log folder", made,
          std::error_code(win32::ErrnoFrom(::GetLastError()), std::generic_category()));
    }
    if (at == std::string::npos) break;
  }
  FileStatus st{};
  // ERROR_ALREADY_EXISTS is also the answer when a file has the name, so the result must prove to
  // be a folder.
  if (StatPath(folder, st) != 0 || !S_ISDIR(st.st_mode)) {
    throw std::filesystem::filesystem_error("the log folder is not a folder", folder,
                                            std::make_error_code(std::errc::not_a_directory));
  }
  return folder;
}

}  // namespace platform::places
