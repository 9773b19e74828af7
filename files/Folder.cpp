// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/Folder.h"

#include "platform/FileAttributes.h"
#include "platform/listing/Listing.h"

namespace files {

// Lists one folder by asking the platform for everything under path_ and wrapping each entry in a
// new object. Both listings return a collection even when there is nothing to list, so callers
// need no null check. Each entry gets path_ joined with its name, which lets a sub-folder be
// listed in turn.
std::shared_ptr<files::Folders> Folder::SubFolders() const {
  auto result = std::make_shared<files::Folders>();
  // An empty path would form "/*.*" and walk the root of the disk.
  if (path_.empty()) return result;
  for (auto& entry : platform::ListDirectory(path_ + "/*.*", platform::kAttrDirectory)) {
    // The directory bit adds folders to the plain files, so files are dropped here. Keeping "." or
    // ".." would send a recursive walk back into this folder or up to its parent.
    if (!entry.directory || entry.name == "." || entry.name == "..") continue;
    auto folder = std::make_shared<Folder>();
    folder->SetPath(path_ + "/" + entry.name);
    result->Add(std::move(folder));
  }
  return result;
}

std::shared_ptr<files::Files> Folder::Files() const {
  auto result = std::make_shared<files::Files>();
  if (path_.empty()) return result;
  for (auto& entry : platform::ListDirectory(path_ + "/*.*", 0)) {
    auto file = std::make_shared<File>();
    // Must be built before entry.name is moved from below.
    std::string path = path_ + "/" + entry.name;
    file->SetPathAndName(std::move(path), std::move(entry.name));
    result->Add(std::move(file));
  }
  return result;
}

uint32_t Folder::Attributes() const {
  return platform::GetAttr(path_);
}

void Folder::Attributes(uint32_t attributes) const {
  platform::SetAttr(path_, attributes);
}

}  // namespace files
