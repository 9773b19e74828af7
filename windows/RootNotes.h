#pragma once
// The names of the root notes, as the panel's lists show them.

#include <array>

namespace windows {

// Index 0 is "Don't transpose"; 1 to 12 are "C" to "B".
inline constexpr std::array<const char*, 13> kRootNotes = {
    "Don't transpose", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// The name of a MIDI note's pitch class ("C" for 48, 60, ...).
[[nodiscard]] inline const char* NoteName(int midi) {
  return kRootNotes[static_cast<std::size_t>(((midi % 12) + 12) % 12 + 1)];
}

}  // namespace windows
