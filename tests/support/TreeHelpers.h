// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers to put special entries into test trees.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace testing_support {

inline void MakeFolder(const std::string& path) {
  std::filesystem::create_directories(path);
}

inline bool MakeFifo(const std::string& path) {
  return ::mkfifo(path.c_str(), 0644) == 0;
}

// A bound Unix socket leaves its entry behind after the descriptor is closed.
inline bool MakeSocket(const std::string& path) {
  sockaddr_un addr{};
  if (path.size() >= sizeof(addr.sun_path)) return false;
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  ::close(fd);
  return ok;
}

inline void MakeLink(const std::string& target, const std::string& link) {
  std::filesystem::create_symlink(target, link);
}

// Restores the current folder when a test that changed it ends.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& path) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~CurrentFolder() { std::filesystem::current_path(saved_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace testing_support
