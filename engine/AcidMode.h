// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The acid chunk's Mode field: its bits, and the values the panel writes.

#include <cstdint>

namespace engine {

// Bits a reader looks at.
inline constexpr int32_t kModeBitOneShot = 0x01;
inline constexpr int32_t kModeBitRootNote = 0x02;
inline constexpr int32_t kModeBitDiskBased = 0x08;

// The whole values the panel's choices write.
inline constexpr int32_t kModeOneShot = 1;
inline constexpr int32_t kModeLoop = 20;
inline constexpr int32_t kModeLoopWithRoot = 22;
inline constexpr int32_t kModeDiskBasedWithoutTempo = 25;
inline constexpr int32_t kModeDiskBased = 28;
inline constexpr int32_t kModeDiskBasedWithRoot = 30;

// What a reader takes a Mode for, in the order lists sort them. A disk-based
// track may carry the one-shot bit too, so that bit is looked at last.
enum class AcidKind { kOneShot, kLoop, kDiskBased };
[[nodiscard]] constexpr AcidKind KindOf(int32_t mode) {
  if (mode & kModeBitDiskBased) return AcidKind::kDiskBased;
  return (mode & kModeBitOneShot) ? AcidKind::kOneShot : AcidKind::kLoop;
}

// A loop's tempo is derived from the file's length: the panel's 20 and 22,
// and any Mode a reader takes for a loop (other programs write 0, 4, 6...).
[[nodiscard]] constexpr bool IsLoopMode(int32_t mode) {
  return KindOf(mode) == AcidKind::kLoop;
}

}  // namespace engine
