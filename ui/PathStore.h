// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The listed paths' bytes, packed one after another in large blocks: one
// allocation per megabyte instead of one per path, which for a drop of
// 100,000 files is several MiB less. Blocks never move, so a view handed out
// stays valid as long as the store lives; it is shared with the headers'
// reader, which may still be reading after the list let go of it.

#include <QByteArrayView>
#include <cstddef>
#include <memory>
#include <vector>

namespace ui {

class PathStore {
 public:
  // Copies `path` into the store.
  [[nodiscard]] QByteArrayView Add(QByteArrayView path);
  // Bytes held, including those of paths no longer listed.
  [[nodiscard]] size_t Bytes() const { return bytes_; }

 private:
  static constexpr size_t kBlockSize = size_t{1} << 20;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::unique_ptr<char[]>> large_;  // paths longer than a block
  size_t free_ = 0;                             // bytes left at the end of the last block
  size_t bytes_ = 0;
};

}  // namespace ui
