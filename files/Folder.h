// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder by path. Its listings are made afresh on every read; nothing is
// cached. A folder with an empty path lists nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "files/Collection.h"
#include "files/File.h"

namespace files {

class Folder {
 public:
  void Name_(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& Name_() const { return name_; }

  // Always empty: folders do not know their parent.
  [[nodiscard]] std::shared_ptr<Folder> ParentFolder() const { return nullptr; }

  [[nodiscard]] const std::string& Path() const { return path_; }

  // A new collection of the visible sub-folders, in listing order.
  [[nodiscard]] std::shared_ptr<files::Folders> SubFolders() const;
  // A new collection of the visible plain files, in listing order.
  [[nodiscard]] std::shared_ptr<files::Files> Files() const;

  // The attribute bits of the path; the setter changes the read-only bit on disk.
  [[nodiscard]] uint32_t Attributes() const;
  void Attributes(uint32_t attributes) const;

  // Internal: stores the path once, when the folder is handed out.
  void SetPath(std::string path) { path_ = std::move(path); }

 private:
  std::string path_;
  std::string name_;
};

}  // namespace files
