// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PanelValues.h"

#include "engine/AcidMode.h"
#include "engine/Notes.h"

namespace engine {

// Turns the panel's choice into a chunk record by setting a mode and then the fields that go with
// it; fields left alone keep a new record's defaults. Values are taken as given, so they must
// already lie within the header's limits.
clsAcidSettings AcidSettingsFromPanel(const PanelValues& panel) {
  clsAcidSettings settings;
  if (panel.choice == kChoiceOneShot) {
    settings.SetMode(kModeOneShot);
  } else if (panel.choice == kChoiceLoop) {
    settings.SetMode(kModeLoopWithRoot);
    settings.SetLoopBeats(panel.beats);
    if (panel.loopRoot > kNoRoot) {
      settings.SetMidiBase(static_cast<int16_t>(LoopRootMidiBase(panel.loopRoot)));
    } else {
      settings.SetMode(kModeLoop);
    }
  } else {
    // Middle C stands when no root is chosen, and also when the tempo is unticked, where diskRoot
    // is ignored. Otherwise root 10 gives 48 + 10 - 1 = 57, an A.
    settings.SetMidiBase(kMiddleC);
    if (panel.tempoTicked == 0) {
      settings.SetMode(kModeDiskBasedWithoutTempo);
    } else if (panel.diskRoot > kNoRoot) {
      settings.SetMode(kModeDiskBasedWithRoot);
      settings.SetMidiBase(static_cast<int16_t>(DiskRootMidiBase(panel.diskRoot)));
    } else {
      settings.SetMode(kModeDiskBased);
    }
    settings.SetTempo(static_cast<float>(panel.tempoThousandths / 1000.0));
  }
  return settings;
}

}  // namespace engine
