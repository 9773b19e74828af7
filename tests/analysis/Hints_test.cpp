// SPDX-License-Identifier: GPL-3.0-or-later
// Loops whose onsets only hint at their grid: their count is shown as a
// guess for review, never written; noise and one-shots still get nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/Analyze.h"
#include "analysis/LoopBeats.h"
#include "support/TempDir.h"
#include "tests/analysis/SyntheticAudio.h"

namespace {

using analysis::AnalyzeFile;
using analysis::kSureConfidence;

// Eight beats of a loop's novelty at 100 frames a second, 4.8 s (100 BPM):
// each beat stands only a little above a busy floor, and as many hits
// again land off the grid's sixteenths and triplets.
analysis::Novelty HintOfEightBeats() {
  analysis::Novelty novelty;
  novelty.frameRate = 100.0;
  const int frames = 480;
  novelty.combined.assign(frames, 0.7f);
  for (int beat = 0; beat < 8; ++beat)
    novelty.combined[static_cast<std::size_t>(beat * 60 + 1)] = 1.0f;
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> at(0, frames - 1);
  for (int k = 0; k < 16; ++k) {
    const int i = at(rng);
    if (i % 15 < 4 || i % 15 > 11 || i % 20 < 4 || i % 20 > 16) continue;
    novelty.combined[static_cast<std::size_t>(i)] = 0.8f;
  }
  novelty.low = novelty.high = novelty.tonal = novelty.combined;
  return novelty;
}

TEST(Hints, OnsetsHintingAtAGridGiveAGuessNeverASureCount) {
  const analysis::Guess heard = analysis::BeatsFromNovelty(HintOfEightBeats(), 4.8);
  ASSERT_TRUE(heard.value);
  EXPECT_EQ(*heard.value, 8);
  EXPECT_TRUE(heard.hint);
  EXPECT_LT(heard.confidence, kSureConfidence);
  // The same onsets in a sound that ends in silence (a one-shot) are no loop.
  EXPECT_FALSE(analysis::BeatsFromNovelty(HintOfEightBeats(), 4.8, {}, true).value);
}

// A bar at 120 BPM (2 s, 100 frames a second) whose first note, struck out
// of the loop's quiet tail, stands far above its next three on the beats.
analysis::Novelty FirstNoteFarAboveTheRest(int notes) {
  analysis::Novelty novelty;
  novelty.frameRate = 100.0;
  novelty.combined.assign(200, 0.0f);
  novelty.combined[1] = 1.0f;
  for (int beat = 1; beat < notes; ++beat)
    novelty.combined[static_cast<std::size_t>(beat * 50 + 1)] = 0.15f;
  novelty.low = novelty.high = novelty.tonal = novelty.combined;
  return novelty;
}

TEST(Hints, AFirstNoteFarAboveTheRestStillHintsAtTheCount) {
  const analysis::Guess heard = analysis::BeatsFromNovelty(FirstNoteFarAboveTheRest(4), 2.0);
  ASSERT_TRUE(heard.value);
  EXPECT_EQ(*heard.value, 4);
  EXPECT_TRUE(heard.hint);
  EXPECT_LT(heard.confidence, kSureConfidence);
  // One later note is no loop's notes, nor is a sound that dies away.
  EXPECT_FALSE(analysis::BeatsFromNovelty(FirstNoteFarAboveTheRest(2), 2.0).value);
  EXPECT_FALSE(analysis::BeatsFromNovelty(FirstNoteFarAboveTheRest(4), 2.0, {}, true).value);
}

// Two bars at 120 BPM of a sine bass too low to be heard as notes, a note
// on each beat and a ghost note as loud just off each, that recurs bar after bar.
synthetic::Audio SubBassWithGhosts(int midi, double attack, float ghost) {
  synthetic::Audio a;
  const int rate = 22050;
  a.rate = rate;
  const double beat = 0.5;
  const auto n = static_cast<std::size_t>(std::lround(8 * beat * rate));
  a.samples.assign(n, 0.0f);
  for (int b = 0; b < 16; ++b) {
    const double at = (b / 2 + (b % 2 ? 0.42 : 0.0)) * beat;
    const double next = (b % 2 ? b / 2 + 1 : b / 2 + 0.42) * beat;
    const double length = next - at;
    const double f0 = 440.0 * std::pow(2.0, (midi + (b % 6 == 4 ? 3 : 0) - 69) / 12.0);
    const float gain = b % 2 ? ghost : 1.0f;
    const auto start = static_cast<std::size_t>(std::lround(at * rate));
    for (std::size_t i = 0; i < static_cast<std::size_t>(length * rate); ++i) {
      const double t = static_cast<double>(i) / rate;
      const double envelope =
          std::min(1.0, t / attack) * std::min(1.0, (length - t) / 0.02) * std::exp(-t * 2.0);
      a.samples[(start + i) % n] +=
          static_cast<float>(0.4 * gain * std::sin(2.0 * 3.14159265358979 * f0 * t) * envelope);
    }
  }
  return a;
}

TEST(Hints, FaintSubBassThatRecursGetsAGuess) {
  const struct {
    int midi;
    double attack;
    float ghost;
  } cases[] = {{28, 0.005, 0.9f}, {28, 0.03, 1.2f}, {33, 0.03, 0.7f}};
  testing_support::TempDir dir;
  int i = 0;
  for (const auto& c : cases) {
    const std::string path = dir / ("sub_n" + std::to_string(i++) + ".wav");
    synthetic::WriteWave(path, SubBassWithGhosts(c.midi, c.attack, c.ghost));
    const auto found = AnalyzeFile(path, {.beats = true, .tempo = true});
    ASSERT_TRUE(found.beats.value) << c.midi << " " << c.attack;
    EXPECT_TRUE(*found.beats.value == 8 || found.beats.runnerUp == 8)
        << c.midi << " " << c.attack << ": " << *found.beats.value;
    EXPECT_TRUE(found.beats.Unsure()) << c.midi << " " << c.attack;
    EXPECT_TRUE(found.tempo.Unsure()) << c.midi << " " << c.attack;
  }
}

}  // namespace
