// SPDX-License-Identifier: GPL-3.0-or-later
// A two-chord vamp's tonic from its chords beat by beat: the chord it opens
// on when the two take equal turns and allow no other reading; nothing
// otherwise.
#include "analysis/Vamp.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using analysis::BeatChord;
using analysis::VampTonicOf;

// A beat of the chord on `root` (minor or major), its lowest note `bass`.
BeatChord Beat(int root, bool minor, int bass) {
  // The third value is the larger for a minor chord and the fourth for a major one: Beat(7, true,
  // 10) gives {7, 10, 0.3, 0.05}, a G minor over Bb.
  return {root, bass, minor ? 0.3 : 0.05, minor ? 0.05 : 0.3};
}
BeatChord Minor(int root) {
  return Beat(root, true, root);
}
BeatChord Major(int root) {
  return Beat(root, false, root);
}
// Keeps the defaults of BeatChord; it is the unheard third beat in the D-Bm case.
const BeatChord kSilent{};

struct VampCase {
  const char* what;
  std::vector<BeatChord> beats;
  // Counted in semitones up from C, as the roots are: 0 is C, 7 is G, 9 is A.
  std::optional<int> tonic;  // none: no vamp's tonic
  // Compared only when a tonic is expected, so the cases ending in {} leave it out.
  bool minor = false;
};

// Order matters as well as the pair of chords: Am-Dm expects 9 (A) minor, while Dm-Am expects no
// tonic, since it reads as iv-i or i-v.
TEST(Vamp, TheChordAVampOpensOnIsItsTonic) {
  const VampCase cases[] = {
      {"Gm-F halves",
       {Minor(7), Minor(7), Minor(7), Minor(7), Major(5), Major(5), Major(5), Major(5)},
       7,
       true},
      {"Fm-Db, the Db's tail over the first beat, the Fm swelling in",
       {Major(1), Major(5), Minor(5), Minor(5), Major(1), Major(1), Major(1), Major(1)},
       5,
       true},
      {"Am-G-Am-G quarters",
       {Minor(9), Minor(9), Major(7), Major(7), Minor(9), Minor(9), Major(7), Major(7)},
       9,
       true},
      {"D-Bm, a beat unheard",
       {Major(2), Major(2), kSilent, Major(2), Minor(11), Minor(11), Minor(11), Minor(11)},
       2,
       false},
      {"Am-Dm: i-iv", {Minor(9), Minor(9), Minor(2), Minor(2)}, 9, true},
      {"Am-E: i-V", {Minor(9), Minor(9), Major(4), Major(4)}, 9, true},
      {"C-F: I-IV or V-I",
       {Major(0), Major(0), Major(0), Major(0), Major(5), Major(5), Major(5), Major(5)},
       {}},
      {"G-Cm: V-i", {Major(7), Major(7), Minor(0), Minor(0)}, {}},
      {"F-C: IV-I or I-V", {Major(5), Major(5), Major(0), Major(0)}, {}},
      {"Dm-Am: iv-i or i-v", {Minor(2), Minor(2), Minor(9), Minor(9)}, {}},
      {"F-G: one quality, maybe neither", {Major(5), Major(5), Major(7), Major(7)}, {}},
      {"Gm held throughout", {Minor(7), Minor(7), Minor(7), Minor(7)}, {}},
      {"Gm for three beats, F for one", {Minor(7), Minor(7), Minor(7), Major(5)}, {}},
      {"Gm-F-Bb: a third chord",
       {Minor(7), Minor(7), Major(5), Major(10), Minor(7), Minor(7), Major(5), Major(10)},
       {}},
      {"Gm over Bb in the bass", {Beat(7, true, 10), Beat(7, true, 10), Major(5), Major(5)}, {}},
      {"too short to sway", {Minor(7), Major(5)}, {}},
  };
  for (const VampCase& c : cases) {
    const auto vamp = VampTonicOf(c.beats);
    // This has to be an ASSERT: past it both optionals are set or both are empty, so c.tonic can
    // be dereferenced below once vamp is known to hold a value. A mismatch ends the test, and the
    // later cases do not run.
    ASSERT_EQ(vamp.has_value(), c.tonic.has_value()) << c.what;
    // A case that rightly finds no tonic is finished here.
    if (!vamp) continue;
    EXPECT_EQ(vamp->tonic, *c.tonic) << c.what;
    EXPECT_EQ(vamp->minor, c.minor) << c.what;
  }
}

}  // namespace
