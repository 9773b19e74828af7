#include "cli/GatherPaths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "files/EnumFolders.h"
#include "platform/WaveName.h"

namespace cli {

namespace {

// Walks the folder exactly as a drop on the list does. Shell completion adds
// a trailing separator, which would make the folder look missing to the walk.
template <class Take>
void GatherFolder(std::string folder, Take&& take, RunReport& report) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The walk lists a start folder it may not read as empty: say so here.
  if (DIR* d = ::opendir(folder.c_str())) {
    ::closedir(d);
  } else {
    report.Problem(folder, std::string("cannot list the folder: ") + std::strerror(errno), true);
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
  std::set<std::pair<dev_t, ino_t>> seenFiles;
  std::set<std::string> seenPaths;  // paths that name no file (yet)
  // `known`: what stat said of the file already, so it is not asked twice.
  auto takeKnown = [&](const std::string& file, const struct stat* known) {
    struct stat st {};
    if (known) st = *known;
    const bool once = known || ::stat(file.c_str(), &st) == 0
                          ? seenFiles.insert({st.st_dev, st.st_ino}).second
                          : seenPaths.insert(file).second;
    if (once) files.push_back(file);
  };
  auto take = [&](const std::string& file) { takeKnown(file, nullptr); };
  for (const auto& arg : args) {
    struct stat st {};
    const bool exists = ::stat(arg.c_str(), &st) == 0;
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
