// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands out folders and splits paths. Holds nothing. Errors of the platform
// reach the caller unchanged, except in FileExists.

#include <memory>
#include <string>

#include "files/Folder.h"

namespace files {

class FileSystemObject {
 public:
  // True when the attribute bits of `filespec` can be queried (folders too).
  [[nodiscard]] bool FileExists(const std::string& filespec) const;
  // `path` and `name` joined by one "/" (no separator added after an empty
  // path or one that already ends in a separator).
  [[nodiscard]] std::string BuildPath(const std::string& path, const std::string& name) const;
  // The last component of the path, "/" and "\" both separating.
  [[nodiscard]] std::string GetFileName(const std::string& pathspec) const;
  // The text after the last "." of the last component; empty when none.
  [[nodiscard]] std::string GetExtensionName(const std::string& path) const;
  // The path up to, not including, its last separator; empty when none.
  [[nodiscard]] std::string GetParentFolderName(const std::string& path) const;
  // True when a listing of `folderSpec` with the directory bit in the mask
  // names anything: an existing folder (or plain file) that is not hidden or
  // system.
  [[nodiscard]] bool FolderExists(const std::string& folderSpec) const;
  // A new folder with the path `folderSpec` when FolderExists, otherwise a
  // new folder with an empty path, which lists nothing. Never null.
  [[nodiscard]] std::shared_ptr<Folder> GetFolder(const std::string& folderSpec) const;
};

}  // namespace files
