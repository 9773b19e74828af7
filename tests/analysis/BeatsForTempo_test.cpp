// SPDX-License-Identifier: GPL-3.0-or-later
// A named tempo gives a loop's beats only when it fits its length.
#include <gtest/gtest.h>

#include <optional>

#include "analysis/LoopBeats.h"

namespace {

struct FitCase {
  double seconds;
  double bpm;
  std::optional<int> beats;
};

class BeatsForTempoTable : public testing::TestWithParam<FitCase> {};

TEST_P(BeatsForTempoTable, FitsWholeBeats) {
  const FitCase& c = GetParam();
  EXPECT_EQ(analysis::BeatsForTempo(c.seconds, c.bpm), c.beats)
      << c.seconds << " s at " << c.bpm << " BPM";
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, BeatsForTempoTable,
    testing::Values(FitCase{8.0, 120.0, 16},            // exact
                    FitCase{7.95, 120.0, 16},           // trimmed a little
                    FitCase{7.9, 120.0, std::nullopt},  // 1.25 % short: packs name exact tempos
                    FitCase{3.5, 120.0, 7},             // no whole bar near: the nearest
                    FitCase{15.4, 128.0, 33},           // 32.85 beats: only 33 within 1 %
                    FitCase{16.1, 120.0, 32},           // 32.2 beats: 32 a whole bar, 33 too far
                    FitCase{2.0, 100.0, std::nullopt},  // 3.33 beats: nothing within 3 %
                    FitCase{1.0, 140.0, std::nullopt},  // 2.33 beats
                    FitCase{0.5, 120.0, 1}, FitCase{0.0, 120.0, std::nullopt},
                    FitCase{4.0, 0.0, std::nullopt}));

struct LevelCase {
  double seconds;
  double namedBpm;
  std::optional<double> fits;
  bool marked = true;  // "62bpm" rather than a bare "62"
};

class FittingTempoTable : public testing::TestWithParam<LevelCase> {};

TEST_P(FittingTempoTable, ANameCountingInHalfOrDoubleTimeIsReadAtTheLevelThatFits) {
  const LevelCase& c = GetParam();
  EXPECT_EQ(analysis::FittingTempo(c.seconds, c.namedBpm, c.marked), c.fits)
      << c.seconds << " s named " << c.namedBpm << (c.marked ? " BPM" : " bare");
}

INSTANTIATE_TEST_SUITE_P(
    Names, FittingTempoTable,
    testing::Values(LevelCase{8.0, 120.0, 120.0},                // fits as named
                    LevelCase{60.0 / 170.0 * 3, 85.0, 170.0},    // 1.5 beats at 85: 3 at 170
                    LevelCase{60.0 / 120.0 * 12, 240.0, 240.0},  // 24 beats fits as named
                    LevelCase{10.0, 60.0, 120.0},         // 10 beats at 60: 20 (five bars) at 120
                    LevelCase{2.0, 100.0, std::nullopt},  // 3.33, 6.67, 1.67: none
                    // A number that fits only a count no loop has is no tempo:
                    // "drum loop 62" of 16 beats at 142 gives 7, or 14 at 124.
                    LevelCase{16 * 60.0 / 142.0, 62.0, std::nullopt},
                    LevelCase{8 * 60.0 / 104.0, 65.0, std::nullopt},  // 5 or 10 beats
                    // "drum loop 67" of 16 beats at 89.3 gives 12 beats, a count
                    // loops have: as a bare number it is an index, named "67bpm" a tempo.
                    LevelCase{16 * 60.0 / 89.33, 67.0, std::nullopt, false},
                    LevelCase{16 * 60.0 / 89.33, 67.0, 67.0, true},
                    LevelCase{8.0, 120.0, 120.0, false},  // a bare tempo at whole bars
                    LevelCase{1.5, 80.0, 160.0, false},   // or its double there (2 beats at 80)
                    LevelCase{0.5, 120.0, std::nullopt, false}));  // no bare one-beat chop

}  // namespace
