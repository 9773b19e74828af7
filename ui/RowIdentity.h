// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which content a listed file had when something was worked out from it: a
// file replaced by a rename, or rewritten in place, no longer matches.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ui {

struct RowIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;  // modification time, in nanoseconds
  bool operator==(const RowIdentity&) const = default;
};

// The identity of the file at `path` now; nothing when it cannot be looked at.
[[nodiscard]] std::optional<RowIdentity> IdentityOf(const std::string& path);

}  // namespace ui
