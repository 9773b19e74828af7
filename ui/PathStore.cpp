// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PathStore.h"

#include <cstring>

namespace ui {

QByteArrayView PathStore::Add(QByteArrayView path) {
  const auto size = static_cast<size_t>(path.size());
  char* at = nullptr;
  if (size > kBlockSize) {
    // Longer than a block: a block of its own, kept apart from the filling one.
    large_.push_back(std::make_unique_for_overwrite<char[]>(size));
    at = large_.back().get();
  } else {
    if (size > free_) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
      free_ = kBlockSize;
    }
    at = blocks_.back().get() + (kBlockSize - free_);
    free_ -= size;
  }
  if (size > 0) std::memcpy(at, path.data(), size);
  bytes_ += size;
  return {at, path.size()};
}

}  // namespace ui
