// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A temporary folder removed with everything in it when the test ends.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/FsPath.h"

namespace testing_support {

using platform::FsPath;

class TempDir {
 public:
  TempDir() {
#ifdef _WIN32
    // Paths are UTF-8 bytes inside the programs, on Windows as well.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const auto candidate =
          std::filesystem::temp_directory_path() / ("quorvane-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate)) {
        const std::u8string utf8 = candidate.u8string();
        path_.assign(utf8.begin(), utf8.end());
      }
    }
#else
    std::string tmpl = (std::filesystem::temp_directory_path() / "quorvane-test-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    // Searchable by everyone, so that unprivileged test children can use it.
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
#endif
  }
  ~TempDir() {
    std::error_code ec;
    // Give back write and search rights that a test took away, so that
    // everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(
             FsPath(path_), std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::filesystem::permissions(
          it->path(), std::filesystem::perms::owner_all,
          std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ec);
    }
    std::filesystem::remove_all(FsPath(path_), ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::string& Path() const {
    return path_;
  }
  [[nodiscard]] std::string operator/(const std::string& name) const {
    return path_ + "/" + name;
  }

  // Writes `bytes` to `name` (folders are created) and returns its full path.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::string full = *this / name;
    std::filesystem::create_directories(FsPath(full).parent_path());
    std::ofstream out(FsPath(full), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return full;
  }

  static std::vector<uint8_t> Read(const std::string& full) {
    std::ifstream in(FsPath(full), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string path_;
};

}  // namespace testing_support
