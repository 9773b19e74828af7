// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/clsAcidSettings.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/mmio/MmioFile.h"
#include "support/TempDir.h"
#include "support/WaveFixtures.h"

namespace {

using engine::clsAcidSettings;
using fixtures::Bytes;

// Body of a fresh record, 24 bytes with the low byte first: mode at 0 (1), MIDI base at 4 (0),
// loop beats at 12 (4) and tempo at 20 as a 32-bit float, where F0 42 ends 0x42F00000, which is
// 120.0.
const Bytes kNewBody = {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,
                        0x04, 0, 0, 0, 4, 0, 4, 0, 0, 0, 0xF0, 0x42};

Bytes BodyOf(const clsAcidSettings& s) {
  auto c = s.Contents();
  return Bytes(c.begin(), c.end());
}

TEST(clsAcidSettings, NewRecordBody) {
  clsAcidSettings s;
  EXPECT_EQ(BodyOf(s), kNewBody);
  EXPECT_EQ(s.Mode(), 1);
  EXPECT_EQ(s.MidiBase(), 0);
  EXPECT_EQ(s.LoopBeats(), 4);
  EXPECT_EQ(s.Tempo(), 120.0f);
}

// One setter call with the bytes it must leave at `offset` in the body. The cases write those
// bytes out by hand, so a wrong width or byte order in the setter shows up.
struct PropertyCase {
  const char* name;
  std::function<void(clsAcidSettings&)> set;
  std::size_t offset;
  Bytes bytes;
};

class PropertyBytes : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(PropertyBytes, ChangeOnlyTheirOwnBytes) {
  clsAcidSettings s;
  GetParam().set(s);
  // Starting from the full new body makes a setter that spills into a neighbouring field fail as
  // well.
  Bytes expected = kNewBody;
  std::copy(GetParam().bytes.begin(), GetParam().bytes.end(),
            expected.begin() + static_cast<long>(GetParam().offset));
  EXPECT_EQ(BodyOf(s), expected);
}

// 10000 is 0x2710 and so is stored as 10 27 00 00, while -2 becomes FE FF FF FF in two's
// complement.
INSTANTIATE_TEST_SUITE_P(
    Properties, PropertyBytes,
    ::testing::Values(
        PropertyCase{"Mode22", [](auto& s) { s.SetMode(22); }, 0, {0x16, 0, 0, 0}},
        PropertyCase{"ModeNegative", [](auto& s) { s.SetMode(-2); }, 0, {0xFE, 0xFF, 0xFF, 0xFF}},
        PropertyCase{"MidiBase60", [](auto& s) { s.SetMidiBase(60); }, 4, {0x3C, 0}},
        PropertyCase{
            "LoopBeats10000", [](auto& s) { s.SetLoopBeats(10000); }, 12, {0x10, 0x27, 0, 0}},
        PropertyCase{"Tempo120_5", [](auto& s) { s.SetTempo(120.5f); }, 20, {0, 0, 0xF1, 0x42}},
        PropertyCase{
            "Tempo423_36", [](auto& s) { s.SetTempo(423.36f); }, 20, {0x14, 0xAE, 0xD3, 0x43}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(clsAcidSettings, PropertiesReadBackWhatWasStored) {
  clsAcidSettings s;
  s.SetMode(30);
  s.SetMidiBase(-5);
  s.SetLoopBeats(77);
  s.SetTempo(99.5f);
  EXPECT_EQ(s.Mode(), 30);
  EXPECT_EQ(s.MidiBase(), -5);
  EXPECT_EQ(s.LoopBeats(), 77);
  EXPECT_EQ(s.Tempo(), 99.5f);
  Bytes b = BodyOf(s);
  // No setter reaches bytes 6 to 11 or 16 to 19, so they keep their new-record values after all
  // four properties have changed.
  EXPECT_EQ(Bytes(b.begin() + 6, b.begin() + 12), Bytes(6, 0));
  EXPECT_EQ(b[16], 4);
  EXPECT_EQ(b[17], 0);
  EXPECT_EQ(b[18], 4);
  EXPECT_EQ(b[19], 0);
}

TEST(clsAcidSettings, WriteDataCreatesAChunkOrOverwritesABody) {
  testing_support::TempDir dir;
  // The filler shows up a write outside the target range. From offset 6 the bare body ends at 6 +
  // 24 = 30, and a chunk with its 8-byte header ends at 38.
  const Bytes original(40, 0x77);
  clsAcidSettings s;
  s.SetMode(22);
  for (bool create : {true, false}) {
    auto path = dir.Write(create ? "c.bin" : "o.bin", original);
    auto file = platform::MmioFile::Open(path);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Seek(6, platform::kSeekSet), 6);
    EXPECT_TRUE(s.WriteData(*file, create));
    EXPECT_EQ(file->Tell(), create ? 38u : 30u);
    ASSERT_EQ(file->Close(), platform::kMmioOk);
    Bytes expected = original;
    Bytes written = create ? fixtures::AcidChunk(s.Contents()) : BodyOf(s);
    std::copy(written.begin(), written.end(), expected.begin() + 6);
    EXPECT_EQ(testing_support::TempDir::Read(path), expected) << "create=" << create;
  }
}

}  // namespace
