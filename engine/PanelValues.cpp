#include "engine/PanelValues.h"

namespace engine {

clsAcidSettings AcidSettingsFromPanel(const PanelValues& panel) {
  clsAcidSettings settings;
  if (panel.choice == 0) {
    settings.SetMode(1);
  } else if (panel.choice == 1) {
    settings.SetMode(22);
    settings.SetLoopBeats(panel.beats);
    if (panel.loopRoot > 0) {
      settings.SetMidiBase(static_cast<int16_t>(panel.loopRoot + 59));
    } else {
      settings.SetMode(20);
    }
  } else {
    settings.SetMidiBase(60);
    if (panel.tempoTicked == 0) {
      settings.SetMode(25);
    } else if (panel.diskRoot > 0) {
      settings.SetMode(30);
      settings.SetMidiBase(static_cast<int16_t>(panel.diskRoot + 47));
    } else {
      settings.SetMode(28);
    }
    settings.SetTempo(static_cast<float>(panel.tempoThousandths / 1000.0));
  }
  return settings;
}

}  // namespace engine
