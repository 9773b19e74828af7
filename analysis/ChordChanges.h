// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Beats of a loop heard from where its harmony changes: pads, legato chords
// and soft leads whose notes swell in rather than strike.

#include "analysis/LoopBeats.h"
#include "analysis/SoundFile.h"

namespace analysis {

// Beats of a loop of `loopSeconds` whose chords (or notes) change evenly,
// the first change on its start: the number of even spans between changes,
// times the beats a span most likely holds at a usual tempo. Nothing when
// the harmony does not change on such a grid, or is no notes, or falls
// from span to span (a held chord, a cymbal or a note dying away, noise).
// The harmony alone cannot tell whether a chord lasts a bar or half of one:
// sure only where the other readings give tempos few loops have.
[[nodiscard]] Guess BeatsFromChordChanges(const MonoAudio& loop, double loopSeconds);

// Whether a sound is notes: most of its harmony's energy in a few pitch
// classes, not spread over all twelve (noise, cymbals).
[[nodiscard]] bool HoldsNotes(const MonoAudio& sound);

}  // namespace analysis
