// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PanelValues.h"

#include <gtest/gtest.h>

namespace {

// `name` becomes part of the test's name, so it must be unique and hold only letters and digits.
struct MappingCase {
  const char* name;
  engine::PanelValues panel;
  int32_t mode;
  int16_t midiBase;
  int32_t beats;
  float tempo;
};

class PanelMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(PanelMapping, FillsTheRecord) {
  const auto& c = GetParam();
  auto s = engine::AcidSettingsFromPanel(c.panel);
  EXPECT_EQ(s.Mode(), c.mode);
  // Roots count from 1 for C: a loop root r gives 59 + r, so 12 gives 71, and a disk root gives 47
  // + r, so 12 gives 59. With no root a loop stores 0 and a disk-based file 60.
  EXPECT_EQ(s.MidiBase(), c.midiBase);
  EXPECT_EQ(s.LoopBeats(), c.beats);
  // Exact comparison works because the tempos in the table, such as 99500 / 1000 = 99.5, have
  // exact float values.
  EXPECT_EQ(s.Tempo(), c.tempo);
  auto body = s.Contents();
  // These two bytes are the same whatever the panel holds.
  EXPECT_EQ(body[16], 4);
  EXPECT_EQ(body[18], 4);
}

// Fields: choice, loopRoot, beats, tempoTicked, diskRoot, tempoThousandths.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelMapping,
    ::testing::Values(
        MappingCase{"OneShotIgnoresTheRest", {0, 5, 16, 1, 3, 99500}, 1, 0, 4, 120.0f},
        MappingCase{"LoopNoRoot", {1, 0, 8, 1, 3, 99500}, 20, 0, 8, 120.0f},
        MappingCase{"LoopC", {1, 1, 8, 0, 0, 120000}, 22, 60, 8, 120.0f},
        MappingCase{"LoopB", {1, 12, 10000, 0, 0, 120000}, 22, 71, 10000, 120.0f},
        MappingCase{"DiskNoTempo", {2, 4, 16, 0, 7, 120500}, 25, 60, 4, 120.5f},
        MappingCase{"DiskTempoNoRoot", {2, 0, 16, 1, 0, 99500}, 28, 60, 4, 99.5f},
        MappingCase{"DiskTempoC", {2, 0, 16, 1, 1, 120500}, 30, 48, 4, 120.5f},
        MappingCase{"DiskTempoB", {2, 0, 16, 5, 12, 240000}, 30, 59, 4, 240.0f}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
