// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AppInfo.h"

#include <filesystem>

namespace platform::app {

namespace {
// Finds the running program by reading the /proc/self/exe link, unless a non-empty folder has been
// stored in the shared static string, which then wins. The executable's name is taken from the
// link either way.
std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // A failed link read gives an empty path, so folder and name come out empty and nothing is
  // thrown.
  return ec ? std::filesystem::path() : exe;
}
}  // namespace

std::string CompanyName() {
  return version::kCompanyName;
}

std::string ApplicationFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  return ExecutablePath().parent_path().string();
}

std::string ExecutableName() {
  return ExecutablePath().stem().string();
}

void OverrideApplicationFolder(const std::string& folder) {
  FolderOverride() = folder;
}

}  // namespace platform::app
