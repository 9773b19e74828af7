// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The twelve note names and where a root note lands in the chunk's MidiBase.

#include <array>
#include <optional>
#include <string_view>

namespace engine {

// Pitch classes 0..11 from C, written with sharps.
inline constexpr std::array<std::string_view, 12> kNoteNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                                "F#", "G",  "G#", "A",  "A#", "B"};

// MidiBase of C for a loop root (60..71) and for a disk-based root (48..59);
// a disk-based track without a root says middle C.
inline constexpr int kLoopRootMidiC = 60;
inline constexpr int kDiskRootMidiC = 48;
inline constexpr int kMiddleC = 60;

// The panel's root index: 0 "Don't transpose", then 1..12 for C..B.
inline constexpr int kNoRoot = 0;
[[nodiscard]] constexpr int RootIndexOf(int pitchClass) {
  return pitchClass + 1;
}
// MidiBase for a root index 1..12.
[[nodiscard]] constexpr int LoopRootMidiBase(int rootIndex) {
  return kLoopRootMidiC + rootIndex - 1;
}
[[nodiscard]] constexpr int DiskRootMidiBase(int rootIndex) {
  return kDiskRootMidiC + rootIndex - 1;
}

// The name of a pitch class (any integer, taken modulo 12).
[[nodiscard]] constexpr std::string_view NoteName(int pitchClass) {
  return kNoteNames[static_cast<std::size_t>(((pitchClass % 12) + 12) % 12)];
}

// The pitch class of a name as written in kNoteNames, exact case; nothing otherwise.
[[nodiscard]] constexpr std::optional<int> PitchClassOf(std::string_view name) {
  for (std::size_t i = 0; i < kNoteNames.size(); ++i) {
    if (kNoteNames[i] == name) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace engine
