// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaveName.h"

#include <gtest/gtest.h>

#include "platform/listing/PatternMatch.h"

namespace {

// Holds two judges of a file name to one table: the name rule IsWaveName, and the walk's pattern
// run through PatternMatcher. A row gives a name and the verdict both must return, so a change to
// one that the other does not follow fails here.
struct NameCase {
  const char* name;
  bool wave;
};

class WaveName : public ::testing::TestWithParam<NameCase> {};

// The walk's pattern and the name rule agree on every name.
TEST_P(WaveName, IsTakenInAnyLetterCaseAndByTheWalkAlike) {
  const auto& c = GetParam();
  EXPECT_EQ(platform::IsWaveName(c.name), c.wave) << c.name;
  EXPECT_EQ(platform::PatternMatcher(platform::kWavePattern).Matches(c.name), c.wave) << c.name;
}

// Names need not be valid UTF-8, and a trailing blank spoils the ending.
INSTANTIATE_TEST_SUITE_P(Table, WaveName,
                         ::testing::Values(NameCase{"a.wav", true}, NameCase{"a.WAV", true},
                                           NameCase{"a.wAv", true}, NameCase{".wav", true},
                                           NameCase{"a.wave", false}, NameCase{"a.wav ", false},
                                           NameCase{"wav", false}, NameCase{"a_wav", false},
                                           NameCase{"\xff\xfe.Wav", true}, NameCase{"", false}));

}  // namespace
