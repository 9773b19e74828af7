// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chord a loop leaves from and comes home to, from its chords beat by beat.

#include <optional>
#include <vector>

#include "analysis/Vamp.h"

namespace analysis {

// The root a loop of several chords opens on, in the bass, comes back to
// for its closing stretch and holds longer than any other: the tonic it
// leaves and returns to (I-IV-V-I, i-VI-VII-i, a bass line on their roots).
// Nothing for a loop on one chord, or one that opens or ends elsewhere.
// `beats` runs from the loop's start.
[[nodiscard]] std::optional<int> HomeRootOf(const std::vector<BeatChord>& beats);

}  // namespace analysis
