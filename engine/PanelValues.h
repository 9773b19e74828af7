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

struct PanelValues {
  int choice = kChoiceOneShot;        // or kChoiceLoop, kChoiceDiskBased
  int loopRoot = 0;                   // 0 "Don't transpose", 1..12 C..B
  int32_t beats = 4;                  // 1..10000
  int tempoTicked = 0;                // 0 or 1 (any non-zero counts as ticked)
  int diskRoot = 0;                   // 0 "Don't transpose", 1..12 C..B
  int32_t tempoThousandths = 120000;  // 60000..240000
};

// A new record filled from the panel: only the values the choice needs are read.
[[nodiscard]] clsAcidSettings AcidSettingsFromPanel(const PanelValues& panel);

}  // namespace engine
