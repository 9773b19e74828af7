// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Walks a folder tree and announces every file whose name matches a pattern.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

namespace files {

class Folder;

class EnumFolders {
 public:
  // The File event: the full path of one matching file.
  using FileEvent = std::function<void(const std::string& path)>;

  void OnFile(FileEvent handler) { onFile_ = std::move(handler); }
  // A folder that could not be walked (it is still skipped): its path and
  // the error's description. The window does not listen; the tagger does.
  using ProblemEvent = std::function<void(const std::string& path, const std::string& what)>;
  void OnProblem(ProblemEvent handler) { onProblem_ = std::move(handler); }
  // Asked before each file and each folder: once it answers true, the walk
  // announces nothing more and Go returns.
  using StopQuery = std::function<bool()>;
  void StopWhen(StopQuery stopped) { stopped_ = std::move(stopped); }

  // Walks `Directory` depth first: a folder's own matching files, then each
  // sub-folder, both in natural name order (NaturalOrder.h). Returns when the whole tree was
  // visited. A folder that fails is skipped (the error goes to the error-trapping kit); links are
  // followed, but no folder is entered twice.
  void Go(const std::string& Directory, const std::string& Wildcard);

 private:
  // Visits one folder and recurses into its sub-folders; an empty `folder`
  // is filled in from `folderPath` (only at the start folder).
  void EnumFiles(std::shared_ptr<Folder>& folder, const std::string& folderPath,
                 const std::string& pattern);
  void EnumFilesBody(std::shared_ptr<Folder>& folder, const std::string& folderPath,
                     const std::string& pattern);
  // False when the folder at `path` was entered before during this walk.
  bool EnterOnce(const std::string& path);

  struct DirKey {
    uint64_t device;
    uint64_t inode;
    bool operator==(const DirKey&) const = default;
  };
  struct DirKeyHash {
    std::size_t operator()(const DirKey& k) const {
      return std::hash<uint64_t>()(k.inode * 0x9E3779B97F4A7C15ull ^ k.device);
    }
  };

  [[nodiscard]] bool Stopped() const { return stopped_ && stopped_(); }

  FileEvent onFile_;
  ProblemEvent onProblem_;
  StopQuery stopped_;
  // Only during a walk: every folder entered, so that links cannot loop.
  std::unordered_set<DirKey, DirKeyHash> entered_;
};

}  // namespace files
