// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file's root note from its sound: one clear note, or the tonic of the key
// its harmony is in; and a name's root checked against the sound.

#include <optional>

#include "analysis/Analyze.h"
#include "analysis/Key.h"
#include "analysis/Pitch.h"

namespace analysis {

struct SoundRoot {
  Found<int> root;
  KeyMode mode = KeyMode::kUnknown;
  std::optional<int> midi;  // the note with its octave, for a single note
};

// `runsOn`: the sound is a loop or a track (a beat is heard, or it does not
// die away at its end), not a one-shot.
[[nodiscard]] SoundRoot RootFromSound(const KeyGuess& key, const std::optional<HeardPitch>& pitch,
                                      bool runsOn);

// The name's root, trusted unless the sound is sure of a key that leaves
// the named note no place as a tonic (its relative key, on the same notes,
// is no contradiction): then unsure, the sound's root its runner-up. The
// octave comes from the sound where it heard that note.
[[nodiscard]] SoundRoot NamedRootHeard(const NamedKey& named, const SoundRoot& heard,
                                       const KeyGuess& key);

}  // namespace analysis
