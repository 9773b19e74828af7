// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/EnumFolders.h"

#include <algorithm>
#include <vector>

#include "files/FileSystemObject.h"
#include "files/Folder.h"
#include "files/NaturalOrder.h"
#include "platform/listing/Listing.h"
#include "platform/listing/PatternMatch.h"
#include "platform/trap.h"

namespace files {

namespace {
constexpr const char* kModule = "EnumFolders";
}

void EnumFolders::Go(const std::string& Directory, const std::string& Wildcard) {
  platform::trap::Traced(kModule, "Sub Go", [&] {
    entered_.clear();
    std::shared_ptr<Folder> folder;
    EnumFiles(folder, Directory, Wildcard);
  });
  // Nothing of a walk stays behind once it is over.
  std::unordered_set<DirKey, DirKeyHash>().swap(entered_);
}

bool EnumFolders::EnterOnce(const std::string& path) {
  const auto id = platform::GetDirectoryId(path);
  return entered_.insert({static_cast<uint64_t>(id.device), static_cast<uint64_t>(id.inode)})
      .second;
}

void EnumFolders::EnumFiles(std::shared_ptr<Folder>& folder, const std::string& folderPath,
                            const std::string& pattern) {
  platform::trap::Traced(kModule, "Sub EnumFiles", [&] {
    try {
      EnumFilesBody(folder, folderPath, pattern);
    } catch (const std::exception& e) {
      if (onProblem_) onProblem_(folderPath, e.what());
      throw;
    }
  });
}

void EnumFolders::EnumFilesBody(std::shared_ptr<Folder>& folder, const std::string& folderPath,
                                const std::string& pattern) {
  {
    if (Stopped()) return;
    if (!folder) folder = FileSystemObject().GetFolder(folderPath);
    // The folder handed out for a denied start lists nothing; any other is
    // entered once only.
    if (!folder->Path().empty() && !EnterOnce(folder->Path())) return;

    const platform::PatternMatcher matcher(pattern);
    {
      // Released before descending: only the current folder's files are held.
      const auto files = folder->Files();
      std::vector<std::string> found;
      for (const auto& file : *files) {
        if (matcher.Matches(file->Name_())) found.push_back(file->Path());
      }
      // Raw directory order means nothing to people: loop2 comes before loop10.
      std::sort(found.begin(), found.end(), NaturalLess);
      for (const auto& path : found) {
        if (Stopped()) return;
        if (onFile_) onFile_(path);
      }
    }
    const auto subFolders = folder->SubFolders();
    std::vector<std::shared_ptr<Folder>> subs(subFolders->begin(), subFolders->end());
    std::sort(subs.begin(), subs.end(),
              [](const auto& a, const auto& b) { return NaturalLess(a->Path(), b->Path()); });
    for (auto& sub : subs) EnumFiles(sub, sub->Path(), pattern);
  }
}

}  // namespace files
