// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The note of a clearly pitched sound, from aubio's pitch tracker.

#include <optional>

#include "analysis/SoundFile.h"

namespace analysis {

struct HeardPitch {
  int pitchClass = 0;           // 0..11 from C
  double hertz = 0.0;           // median fundamental of the frames on that note
  double midi = 0.0;            // the same as a MIDI number, fractional
  double pitchedShare = 0.0;    // of the sounding frames, those with a clear pitch
  double noteShare = 0.0;       // of the pitched frames, those on this note
  std::optional<int> runnerUp;  // the next most heard note
};

// Nothing for silence, noise, drums, a sound too short to judge, or a sound
// whose frames do not mostly agree on one note.
[[nodiscard]] std::optional<HeardPitch> PitchOf(const MonoAudio& audio);

}  // namespace analysis
