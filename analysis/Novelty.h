// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where new sound starts, frame by frame (novelty curves), from one pass of
// aubio's FFT: low-band and high-band spectral flux for drums, and a slower
// spectral change for soft material (pads, legato chords, soft basses)
// whose notes swell in rather than strike.

#include <vector>

#include "analysis/SoundFile.h"

namespace analysis {

struct Novelty {
  double frameRate = 0.0;    // frames per second
  std::vector<float> low;    // kick, bass: below about 200 Hz
  std::vector<float> high;   // snare, claps, hats, the attack of notes
  std::vector<float> tonal;  // slow change of the spectrum: chords, pads
  // The three, each scaled to its own mean and with its local mean taken
  // off (what stands above its neighbourhood), summed.
  std::vector<float> combined;
  [[nodiscard]] std::size_t Size() const { return combined.size(); }
};

// With `wrapAround`, the audio is heard as a loop: its end leads into its
// start, so a hit on the first sample shows as an onset.
[[nodiscard]] Novelty NoveltyOf(const MonoAudio& audio, bool wrapAround);

}  // namespace analysis
