// SPDX-License-Identifier: GPL-3.0-or-later
// The application folder on Windows: where the running .exe lies, as UTF-8.
#include "platform/AppInfo.h"
#include "platform/Win32Paths.h"

namespace platform::app {

namespace {
// Asks Windows for the path of the running .exe and cuts its UTF-8 form into folder and name. A
// non-empty stored folder replaces the folder alone; the name still comes from the real path.
std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A result equal to the buffer size means the path was cut short, so only a smaller one is
    // accepted; otherwise the buffer doubles, from 260 to 520 characters and on.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return win32::Narrow(path);
}
}  // namespace

std::string CompanyName() {
  return version::kCompanyName;
}

std::string ApplicationFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  const std::string exe = ExecutablePath();
  const auto slash = exe.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

std::string ExecutableName() {
  const std::string exe = ExecutablePath();
  const auto slash = exe.find_last_of("\\/");
  std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
  const auto dot = name.rfind('.');
  // A dot at position 0 belongs to the name: ".exe" stays whole, while "a.b.exe" gives "a.b".
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

void OverrideApplicationFolder(const std::string& folder) {
  FolderOverride() = folder;
}

}  // namespace platform::app
