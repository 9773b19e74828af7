// SPDX-License-Identifier: GPL-3.0-or-later
// The root a loop leaves from and comes home to, from its chords beat by
// beat: opened on in the bass, closed on and held longest; nothing
// otherwise.
#include "analysis/HomeChord.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using analysis::BeatChord;
using analysis::HomeRootOf;

// `beats` beats of the chord on `root`, its root in the bass unless `bass`.
void Add(std::vector<BeatChord>& line, int root, int beats, int bass = -2) {
  for (int b = 0; b < beats; ++b) line.push_back({root, bass == -2 ? root : bass, 0.0, 0.0});
}

struct HomeCase {
  const char* what;
  std::vector<std::pair<int, int>> chords;  // root, beats
  std::optional<int> home;
};

TEST(HomeChord, TheRootALoopLeavesAndComesBackToIsHome) {
  const HomeCase cases[] = {
      {"G Eb F G", {{7, 4}, {3, 4}, {5, 4}, {7, 4}}, 7},
      {"C F G C, two beats each", {{0, 2}, {5, 2}, {7, 2}, {0, 2}}, 0},
      {"A on its own", {{9, 16}}, {}},
      {"C Am F G: ends elsewhere", {{0, 4}, {9, 4}, {5, 4}, {7, 4}}, {}},
      {"F C G F... but C longest", {{5, 2}, {0, 10}, {5, 2}}, {}},
      {"C F C G: closes on the dominant", {{0, 4}, {5, 4}, {0, 4}, {7, 4}}, {}},
      {"too short", {{0, 2}, {5, 2}, {0, 2}}, {}},
  };
  for (const HomeCase& c : cases) {
    std::vector<BeatChord> beats;
    for (const auto& [root, length] : c.chords) Add(beats, root, length);
    EXPECT_EQ(HomeRootOf(beats), c.home) << c.what;
  }
  // Its root in the bass at the opening: a chord over another bass note
  // opens from that note.
  std::vector<BeatChord> inverted;
  Add(inverted, 7, 4, 10);
  Add(inverted, 3, 4);
  Add(inverted, 5, 4);
  Add(inverted, 7, 4, 10);
  EXPECT_EQ(HomeRootOf(inverted), std::nullopt);
}

}  // namespace
