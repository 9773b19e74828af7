// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tonic of a two-chord vamp, from the chords heard beat by beat.

#include <optional>
#include <vector>

namespace analysis {

// One beat's chord: its root and lowest note (pitch classes 0..11 from C,
// negative for none), and the shares of the beat's chroma a minor and a
// major third above the root.
struct BeatChord {
  int root = -1;
  int bass = -1;
  double minorThird = 0.0;
  double majorThird = 0.0;
};

struct VampTonic {
  int tonic = 0;  // pitch class 0..11 from C
  bool minor = false;
  int other = 0;  // the other chord's root
};

// A loop that sways between two chords, taking equal turns and opening on
// one with its root in the bass, is heard in that chord's key when the pair
// allows no other reading: a major and a minor chord a step or a third
// apart (i-VII, i-VI, i-III, I-vi, I-ii, I-iii), whose major chord's key
// the key profile alone would hear, or a minor chord and its fourth or its
// major fifth (i-iv, i-IV, i-V). A major chord and its fourth may be V-I,
// one and its fifth of its own quality IV-I or iv-i: either may be the
// tonic. Two chords of one quality a step or a third apart (IV-V, VI-VII)
// may be neither. `beats` runs from the loop's start.
[[nodiscard]] std::optional<VampTonic> VampTonicOf(const std::vector<BeatChord>& beats);

}  // namespace analysis
