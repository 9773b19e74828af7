// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key of melodic material: a chroma profile (the bass register weighted)
// matched against major and minor key profiles.

#include <array>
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
  // Of the clear peaks' energy, the share below the upper register (a bass
  // line's, a sub's).
  double lowShare = 0.0;
  // Of all the sound's energy, the share where notes live (27-2000 Hz):
  // cymbals and hats lie mostly above.
  double noteBandShare = 0.0;
  // 0..1: how closely the peaks' offsets from the nearest semitone agree.
  // Notes and their harmonics share one tuning; the modes of cymbals,
  // bells of metal and noise fall anywhere between semitones.
  double tuning = 0.0;
  // 0..1: the share of the chroma on its strongest pitch class.
  double dominance = 0.0;
  // 0..1: the most of the chroma on one pitch class a third, fourth or
  // fifth from the strongest: a chord's other notes. A skin's or a bell's
  // ring leaves little there.
  double chordShare = 0.0;
  // 0..1: the share of the time the sound stays near its loud level: held
  // notes do; the hits of a drum die away between them.
  double sustain = 0.0;
  // Semitones (-0.5..0.5) from A 440's notes to where the peaks' shared
  // tuning lies.
  double offset = 0.0;
  int strikes = 0;  // times the sound is struck anew (a one-shot: once)
  // The chord the loop opens on stands on its lowest note there: the
  // opening beat holds one root, not a slide or two notes of a line.
  bool openingOnItsRoot = false;
  // Per tonic, how well its best key fits (the tonic's score); the margin
  // from the best says how far the sound is from a key.
  std::array<double, 12> fit{};
};

// Nothing for silence or sound too short to judge. `beatSeconds`, where
// known, is how long the opening beat lasts; `endsLoop`: the audio ends
// where the loop does (its closing chord is heard).
[[nodiscard]] KeyGuess KeyOf(const MonoAudio& audio, std::optional<double> beatSeconds = {},
                             bool endsLoop = false);

}  // namespace analysis
