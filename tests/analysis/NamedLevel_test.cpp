// SPDX-License-Identifier: GPL-3.0-or-later
// A name's level on its own is as sure as its tempo is likelier than its
// half and double.
#include <gtest/gtest.h>

#include <optional>

#include "analysis/Analyze.h"
#include "analysis/NamedLevel.h"

namespace {

struct LevelCase {
  int beats;
  double bpm;  // named, fitting the loop
  bool sure;
  std::optional<int> runnerUp;
};

class NamedLevelTable : public testing::TestWithParam<LevelCase> {};

TEST_P(NamedLevelTable, SureOnlyWhereTheOtherLevelsAreTemposFewLoopsHave) {
  const LevelCase& c = GetParam();
  const analysis::NamedLevel trust = analysis::NamedLevelTrust(c.beats * 60.0 / c.bpm, c.beats);
  EXPECT_EQ(trust.confidence >= analysis::kSureConfidence, c.sure)
      << c.beats << " beats at " << c.bpm << ": " << trust.confidence;
  EXPECT_EQ(trust.runnerUp, c.runnerUp) << c.beats << " beats at " << c.bpm;
}

INSTANTIATE_TEST_SUITE_P(
    Tempos, NamedLevelTable,
    testing::Values(LevelCase{16, 120.0, true, std::nullopt},  // 60 and 240: few loops
                    LevelCase{8, 104.0, true, std::nullopt},
                    LevelCase{16, 148.0, false, 8},             // 74 as likely
                    LevelCase{16, 136.0, false, 8},             // 68 is a tempo loops have too
                    LevelCase{8, 88.0, false, 16},              // 176 too
                    LevelCase{16, 172.0, false, 8},             // 86 likelier
                    LevelCase{8, 60.0, false, 16},              // 120 far likelier
                    LevelCase{2, 100.0, true, 4},               // a bar at 200 is rare
                    LevelCase{1, 120.0, true, std::nullopt}));  // a chop: no other level

}  // namespace
