// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/GatherPaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "files/EnumFolders.h"
#include "platform/FileStatus.h"
#include "platform/WaveName.h"

namespace cli {

namespace {

// "C:\" on Windows: without its separator it would name the current
// folder of drive C.
bool IsDriveRoot(const std::string& folder) {
#ifdef _WIN32
  return folder.size() == 3 && folder[1] == ':';
#else
  (void)folder;
  return false;
#endif
}

// Walks the folder exactly as a drop on the list does. Shell completion adds
// a trailing separator, which would make the folder look missing to the walk.
template <class Take>
void GatherFolder(std::string folder, Take&& take, RunReport& report) {
  while (folder.size() > 1 && platform::IsPathSeparator(folder.back()) && !IsDriveRoot(folder))
    folder.pop_back();
  // The walk lists a start folder it may not read as empty: say so here.
  if (const int err = platform::CanListFolder(folder)) {
    report.Problem(folder, std::string("cannot list the folder: ") + std::strerror(err), true);
    return;
  }
  files::EnumFolders walker;
  walker.OnFile([&](const std::string& path) { take(path); });
  walker.OnProblem([&](const std::string& path, const std::string& what) {
    report.Problem(path, "folder skipped: " + what, true);
  });
  walker.Go(folder, platform::kWavePattern);
}

}  // namespace

std::vector<std::string> GatherPaths(const std::vector<std::string>& args, RunReport& report) {
  std::vector<std::string> files;
  std::set<std::pair<uint64_t, uint64_t>> seenFiles;
  std::set<std::string> seenPaths;  // paths that name no file (yet)
  // `known`: what stat said of the file already, so it is not asked twice.
  auto takeKnown = [&](const std::string& file, const platform::FileStatus* known) {
    platform::FileStatus st{};
    if (known) st = *known;
    const bool once = known || platform::StatPath(file, st) == 0
                          ? seenFiles.insert({st.st_dev, st.st_ino}).second
                          : seenPaths.insert(file).second;
    if (once) files.push_back(file);
  };
  auto take = [&](const std::string& file) { takeKnown(file, nullptr); };
  for (const auto& arg : args) {
    platform::FileStatus st{};
    const bool exists = platform::StatPath(arg, st) == 0;
    const int statError = errno;
    if (exists && S_ISDIR(st.st_mode)) {
      GatherFolder(arg, take, report);
    } else if (platform::IsWaveName(arg)) {
      takeKnown(arg, exists ? &st : nullptr);
    } else if (!exists) {
      report.Problem(arg, std::string("cannot tag: ") + std::strerror(statError), true);
    } else {
      report.Problem(arg, "not a .wav file; skipped", false);
    }
  }
  return files;
}

}  // namespace cli
