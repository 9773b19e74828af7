#include "platform/AppInfo.h"

#include <filesystem>

#ifndef QUORVANE_COMPANY_NAME
#define QUORVANE_COMPANY_NAME ""
#endif

namespace platform::app {

namespace {
std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}
}  // namespace

std::string CompanyName() { return QUORVANE_COMPANY_NAME; }

std::string ApplicationFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  return ExecutablePath().parent_path().string();
}

std::string ExecutableName() { return ExecutablePath().stem().string(); }

void OverrideApplicationFolder(const std::string& folder) { FolderOverride() = folder; }

}  // namespace platform::app
