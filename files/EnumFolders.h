#pragma once
// Walks a folder tree and announces every file whose name matches a pattern.

#include <functional>
#include <string>

namespace files {

class EnumFolders {
 public:
  // The File event: the full path of one matching file.
  using FileEvent = std::function<void(const std::string& path)>;

  void OnFile(FileEvent handler) { onFile_ = std::move(handler); }

  // Walks `Directory` depth first: a folder's own matching files, then each
  // sub-folder in listing order. Returns when the whole tree was visited.
  void Go(const std::string& Directory, const std::string& Wildcard);

 private:
  FileEvent onFile_;
};

}  // namespace files
