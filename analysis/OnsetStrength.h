#pragma once
// How strongly new sound starts in each short frame (an onset detection
// function), from aubio's phase vocoder and spectral flux. The flux is
// taken on plain magnitudes: loud hits (kick, snare) stand well above quiet
// ones (hats), which is what tells the beat from its subdivisions.

#include <vector>

#include "analysis/SoundFile.h"

namespace analysis {

struct OnsetCurve {
  std::vector<float> values;  // one per frame, >= 0
  double frameRate = 0.0;     // frames per second
};

// With `wrapAround`, the audio is heard as a loop: its end leads into its
// start, so a hit on the first sample shows as an onset and no silence is
// made up before it.
[[nodiscard]] OnsetCurve OnsetStrength(const MonoAudio& audio, bool wrapAround);

}  // namespace analysis
