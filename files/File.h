// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One file found in a folder: its entry name and its full path.

#include <string>

namespace files {

class File {
 public:
  void Name_(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& Name_() const { return name_; }

  // Removes the file from disk; raises the platform's error on failure.
  void Delete() const;

  [[nodiscard]] const std::string& Path() const { return path_; }

  // Internal: stores both values once, when the folder is listed.
  void SetPathAndName(std::string path, std::string name) {
    path_ = std::move(path);
    name_ = std::move(name);
  }

 private:
  std::string name_;
  std::string path_;
};

}  // namespace files
