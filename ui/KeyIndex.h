// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds a row by its key without a second copy of the keys: a table of row
// numbers (open addressing), the keys themselves stay in the rows. For
// 100,000 rows it takes 1 MiB where a QHash of the keys took over 4.
//
// KeyOf(row) gives the key of a row. Rows that move or go are not followed:
// the owner rebuilds the index after removing or reordering rows.

#include <QByteArrayView>
#include <QHashFunctions>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace ui {

class KeyIndex {
 public:
  template <typename KeyOf>
  [[nodiscard]] int Find(QByteArrayView key, const KeyOf& keyOf) const {
    if (slots_.empty()) return -1;
    const size_t mask = slots_.size() - 1;
    for (size_t slot = qHash(key) & mask; slots_[slot] >= 0; slot = (slot + 1) & mask) {
      if (keyOf(slots_[slot]) == key) return slots_[slot];
    }
    return -1;
  }

  // Adds `row`, whose key is not in the index yet.
  template <typename KeyOf>
  void Insert(int row, const KeyOf& keyOf) {
    if ((count_ + 1) * 2 > slots_.size()) Resize(std::max<size_t>(16, slots_.size() * 2), keyOf);
    Place(row, keyOf(row));
    ++count_;
  }

  // Makes room for `rows` rows in all, so that they go in without a rehash.
  template <typename KeyOf>
  void Reserve(size_t rows, const KeyOf& keyOf) {
    size_t size = 16;
    while (size < rows * 2) size *= 2;
    if (size > slots_.size()) Resize(size, keyOf);
  }

  // Indexes rows 0 to `rows` - 1 afresh.
  template <typename KeyOf>
  void Rebuild(int rows, const KeyOf& keyOf) {
    Clear();
    Reserve(static_cast<size_t>(rows), keyOf);
    for (int row = 0; row < rows; ++row) Insert(row, keyOf);
  }

  void Clear() {
    slots_ = {};
    count_ = 0;
  }

 private:
  template <typename KeyOf>
  void Resize(size_t size, const KeyOf& keyOf) {
    std::vector<int32_t> old(size, -1);
    old.swap(slots_);
    for (int32_t row : old) {
      if (row >= 0) Place(row, keyOf(row));
    }
  }

  void Place(int row, QByteArrayView key) {
    const size_t mask = slots_.size() - 1;
    size_t slot = qHash(key) & mask;
    while (slots_[slot] >= 0) slot = (slot + 1) & mask;
    slots_[slot] = row;
  }

  std::vector<int32_t> slots_;  // a row number, or -1 for an empty slot
  size_t count_ = 0;
};

}  // namespace ui
