#pragma once
// The note of a clearly pitched sound, from aubio's pitch tracker.

#include <optional>

#include "analysis/SoundFile.h"

namespace analysis {

struct HeardPitch {
  int pitchClass = 0;  // 0..11 from C
  double hertz = 0.0;  // median fundamental of the frames on that note
};

// Nothing for silence, noise, drums, a sound too short to judge, or a sound
// whose frames do not mostly agree on one note.
[[nodiscard]] std::optional<HeardPitch> PitchOf(const MonoAudio& audio);

}  // namespace analysis
