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

// A loop that sways between a major and a minor chord not a fifth apart
// (i-VII, i-VI, i-III, I-vi, I-ii, I-iii) is heard in the key of the chord
// it opens on, with its root in the bass, when the two take equal turns:
// the key profile alone hears the major chord's key, whose scale holds
// both. Chords a fifth apart (I-IV, I-V, V-I, i-iv, i-V) say nothing:
// either may be the tonic. Two chords of one quality a step or a third
// apart (IV-V, VI-VII) may be neither. `beats` runs from the loop's start.
[[nodiscard]] std::optional<VampTonic> VampTonicOf(const std::vector<BeatChord>& beats);

}  // namespace analysis
