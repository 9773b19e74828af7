// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An ordered collection of shared objects with 1-based positions and no keys:
// the common body of Files and Folders.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/RunTimeError.h"

namespace files {

template <class T>
class Collection {
 public:
  using Entry = std::shared_ptr<T>;
  using iterator = typename std::vector<Entry>::iterator;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  // The entry at 1-based `index`; raises "Subscript out of range" outside 1..Count.
  [[nodiscard]] Entry Item(int32_t index) const { return items_[Slot(index)]; }
  // Entries carry no keys, so any key is refused.
  [[nodiscard]] Entry Item(const std::string& key) const { throw NoKeys(key); }

  [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(items_.size()); }

  void Remove(int32_t index) { items_.erase(items_.begin() + Slot(index)); }
  void Remove(const std::string& key) { throw NoKeys(key); }

  // The enumerator: entries in the order they were added.
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  // Internal: appends one object at the end.
  void Add(Entry item) {
    if (items_.size() >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
      throw platform::RunTimeError(platform::kErrOverflow, "Collection", "Overflow");
    items_.push_back(std::move(item));
  }

 private:
  std::size_t Slot(int32_t index) const {
    if (index < 1 || index > Count())
      throw platform::RunTimeError(platform::kErrSubscriptOutOfRange, "Collection",
                                   "Subscript out of range");
    return static_cast<std::size_t>(index - 1);
  }
  static platform::RunTimeError NoKeys(const std::string& key) {
    return platform::RunTimeError(
        platform::kErrInvalidArgument, "Collection",
        "Invalid procedure call or argument: no entry has the key \"" + key + "\"");
  }

  std::vector<Entry> items_;
};

class File;
class Folder;

class Files final : public Collection<File> {};
class Folders final : public Collection<Folder> {};

}  // namespace files
