// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/GatherPaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

#include "files/EnumFolders.h"
#include "files/NaturalOrder.h"
#include "platform/FileAttributes.h"
#include "platform/FileStatus.h"
#include "platform/RunTimeError.h"
#include "platform/WaveName.h"
#include "platform/listing/Listing.h"
#include "platform/listing/PatternMatch.h"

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

#ifdef _WIN32
std::string AsciiLower(std::string s) {
  for (auto& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}
#endif

// cmd's `"D:\Samples\Drums\"` arrives as `D:\Samples\Drums"`: the C runtime
// reads `\"` as a quote inside the argument, and no Windows name holds one.
// "D:" alone is drive D's current folder, as in cmd, not its root (which the
// listing takes a bare drive for).
std::string AsTyped(std::string arg) {
#ifdef _WIN32
  if (!arg.empty() && arg.back() == '"') arg.back() = '\\';
  if (arg.size() == 2 && arg[1] == ':') arg += '.';
#endif
  return arg;
}

// cmd hands "*.wav" over as typed: a Windows program expands its own
// wildcards, which no Windows name can hold. Only the last component is a
// pattern; the matches keep the argument's own spelling of the folder, come
// in natural order and leave out hidden and system entries, as dir does.
// Nothing for an argument that is no pattern; no matches for one that
// matched nothing or could not be listed, which `report` is told.
std::optional<std::vector<std::string>> WildcardMatches(const std::string& arg, RunReport& report) {
#ifdef _WIN32
  const std::size_t slash = arg.find_last_of("/\\");
  const std::size_t nameStart = slash != std::string::npos         ? slash + 1
                                : arg.size() >= 2 && arg[1] == ':' ? 2
                                                                   : 0;
  if (arg.find_first_of("*?", nameStart) == std::string::npos) return std::nullopt;
  std::vector<std::string> matches;
  try {
    // Windows names ignore case: "*.WAV" takes "loop.wav" too.
    const platform::PatternMatcher pattern(AsciiLower(arg.substr(nameStart)),
                                           platform::PatternSyntax::Listing);
    // "D:*.wav" is in drive D's current folder.
    const std::string everything = arg.substr(0, nameStart) + (nameStart == 2 ? ".\\*" : "*");
    for (const auto& entry : platform::ListDirectory(everything, platform::kAttrDirectory)) {
      if (entry.name != "." && entry.name != ".." && pattern.Matches(AsciiLower(entry.name)))
        matches.push_back(entry.name);
    }
  } catch (const platform::RunTimeError& e) {
    report.Problem(arg, std::string("cannot list the folder: ") + e.Description(), true);
    return matches;
  }
  if (matches.empty()) report.Problem(arg, "cannot tag: no file matches", true);
  std::sort(matches.begin(), matches.end(), files::NaturalLess);
  for (auto& m : matches) m = arg.substr(0, nameStart) + m;
  return matches;
#else
  (void)arg;
  (void)report;
  return std::nullopt;
#endif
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
  std::vector<std::string> expanded;
  for (const auto& typed : args) {
    const std::string arg = AsTyped(typed);
    const auto matches = WildcardMatches(arg, report);
    if (matches) {
      expanded.insert(expanded.end(), matches->begin(), matches->end());
    } else {
      expanded.push_back(arg);
    }
  }
  for (const auto& arg : expanded) {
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
