// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one rule for which names are taken for WAVE files: the name ends in
// ".wav" in any letter case (ASCII only, as names are bytes). The walk, the
// drop, the file dialogs and quorvane-tag all follow it.

#include <string_view>

namespace platform {

[[nodiscard]] constexpr bool IsWaveName(std::string_view name) {
  if (name.size() < 4) return false;
  constexpr std::string_view kTail = ".wav";
  for (std::size_t i = 0; i < 4; ++i) {
    char c = name[name.size() - 4 + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kTail[i]) return false;
  }
  return true;
}

// The same rule as a pattern for the folder walk (its patterns ignore case).
inline constexpr const char* kWavePattern = "*.wav";
// ... and as a file dialog's name filter (whose patterns keep case).
inline constexpr const char* kWaveDialogFilter = "*.[wW][aA][vV]";

}  // namespace platform
