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
                    FitCase{7.9, 120.0, 16},            // trimmed a little
                    FitCase{3.5, 120.0, 7},             // no whole bar near: the nearest
                    FitCase{15.4, 128.0, 32},           // 32.85 beats: 33 is nearer, 32 a whole bar
                    FitCase{2.0, 100.0, std::nullopt},  // 3.33 beats: nothing within 3 %
                    FitCase{1.0, 140.0, std::nullopt},  // 2.33 beats
                    FitCase{0.5, 120.0, 1}, FitCase{0.0, 120.0, std::nullopt},
                    FitCase{4.0, 0.0, std::nullopt}));

}  // namespace
