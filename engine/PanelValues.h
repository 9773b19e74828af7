// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The acid property panel's values and their mapping onto a chunk record,
// shared by the window's batch and the command-line tagger.

#include <cstdint>

#include "engine/clsAcidSettings.h"

namespace engine {

// PanelValues::choice.
inline constexpr int kChoiceOneShot = 0;
inline constexpr int kChoiceLoop = 1;
inline constexpr int kChoiceDiskBased = 2;

// What the panel and quorvane-tag accept.
inline constexpr int32_t kBeatsMin = 1;
inline constexpr int32_t kBeatsMax = 10000;
inline constexpr int32_t kTempoMinThousandths = 60000;   // 60 bpm
inline constexpr int32_t kTempoMaxThousandths = 240000;  // 240 bpm

struct PanelValues {
  int choice = kChoiceOneShot;        // or kChoiceLoop, kChoiceDiskBased
  int loopRoot = 0;                   // 0 "Don't transpose", 1..12 C..B
  int32_t beats = 4;                  // kBeatsMin..kBeatsMax
  int tempoTicked = 0;                // 0 or 1 (any non-zero counts as ticked)
  int diskRoot = 0;                   // 0 "Don't transpose", 1..12 C..B
  int32_t tempoThousandths = 120000;  // kTempoMinThousandths..kTempoMaxThousandths
  friend bool operator==(const PanelValues&, const PanelValues&) = default;
};

// A new record filled from the panel: only the values the choice needs are read.
[[nodiscard]] clsAcidSettings AcidSettingsFromPanel(const PanelValues& panel);

}  // namespace engine
