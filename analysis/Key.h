// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key of melodic material: a chroma profile (the bass register weighted)
// matched against major and minor key profiles.

#include <optional>

#include "analysis/SoundFile.h"

namespace analysis {

struct KeyGuess {
  std::optional<int> tonic;  // pitch class 0..11 from C
  bool minor = false;
  double confidence = 0.0;      // 0..1: how far the key stands above the next tonic
  std::optional<int> runnerUp;  // the best key with another tonic
  // 0..1: how much of the sound lies in clear spectral peaks (notes) rather
  // than spread like noise (drums, cymbals, speech).
  double tonality = 0.0;
  // The same above the bass register: a tuned kick's tail does not count.
  double upperTonality = 0.0;
  // Of all the sound's energy, the share where notes live (50-2000 Hz):
  // cymbals and hats lie mostly above.
  double noteBandShare = 0.0;
  // 0..1: how closely the peaks' offsets from the nearest semitone agree.
  // Notes and their harmonics share one tuning; the modes of cymbals,
  // bells of metal and noise fall anywhere between semitones.
  double tuning = 0.0;
};

// Nothing for silence or sound too short to judge.
[[nodiscard]] KeyGuess KeyOf(const MonoAudio& audio);

}  // namespace analysis
