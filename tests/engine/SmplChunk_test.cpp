// SPDX-License-Identifier: GPL-3.0-or-later
// The sampler chunk: its bytes, and what is written beside each acid body.
#include "engine/SmplChunk.h"

#include <gtest/gtest.h>

#include "engine/AcidMode.h"
#include "support/WaveFixtures.h"

namespace {

using engine::SmplChunk;
using engine::SmplLoop;
using fixtures::Bytes;
using fixtures::PutLe;

// Only the mode and the MIDI base are set; the rest stays at its defaults. The mode decides
// whether the base counts: kModeLoop with base 0 gives unity note 60 in the cases below, not 0.
engine::clsAcidSettings Acid(int32_t mode, int16_t midiBase) {
  engine::clsAcidSettings s;
  s.SetMode(mode);
  s.SetMidiBase(midiBase);
  return s;
}

TEST(SmplChunk, NewChunkHasTheExactBytesSamplersRead) {
  // 44100 Hz loop rooted at D (62), 1000 frames.
  const auto values = engine::SmplValuesFor(Acid(engine::kModeLoopWithRoot, 62), 44100, 1000, {});
  const Bytes body = engine::NewSmpl(values).Encode();
  Bytes want;
  // The fixed header is nine little-endian words, 36 bytes. 1e9 / 44100 = 22675.74 rounds to
  // 22676, the root becomes the unity note, and the last two words say one loop and no sampler
  // data.
  for (uint32_t v : {0u, 0u, 22676u, 62u, 0u, 0u, 0u, 1u, 0u}) PutLe(want, v);
  // A loop is six words, 24 bytes, so the whole body is 60 bytes. Its end is inclusive: 1000
  // frames end at 999.
  for (uint32_t v : {0u, 0u, 0u, 999u, 0u, 0u}) PutLe(want, v);
  EXPECT_EQ(body, want);
}

TEST(SmplChunk, UnityNoteAndLoopFollowTheKindOfSample) {
  struct Case {
    const char* what;
    int32_t mode;
    int16_t midiBase;
    std::optional<int> own;
    uint64_t frames;
    uint32_t unity;
    bool loop;
  };
  // The rows fix an order of choice: an own note inside the MIDI range wins, then the acid base if
  // the mode carries a root, then 60. So 45 beats 69, but 200 is passed over and 69 is used.
  // One-shots and empty audio get no loop.
  const Case cases[] = {
      {"808 sub whose own note is G#1", engine::kModeOneShot, 0, 32, 100, 32, false},
      {"loop rooted at A", engine::kModeLoopWithRoot, 69, {}, 100, 69, true},
      {"loop without a root", engine::kModeLoop, 0, {}, 100, 60, true},
      {"disk-based without a root", engine::kModeDiskBased, 60, {}, 100, 60, true},
      {"disk-based rooted at C#", engine::kModeDiskBasedWithRoot, 49, {}, 100, 49, true},
      {"disk-based, tempo unticked", engine::kModeDiskBasedWithoutTempo, 60, {}, 100, 60, true},
      {"one-shot", engine::kModeOneShot, 0, {}, 100, 60, false},
      {"loop with no audio at all", engine::kModeLoop, 0, {}, 0, 60, false},
      {"own note beats the acid root", engine::kModeLoopWithRoot, 69, 45, 100, 45, true},
      {"own note out of MIDI range", engine::kModeLoopWithRoot, 69, 200, 100, 69, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto v = engine::SmplValuesFor(Acid(c.mode, c.midiBase), 48000, c.frames, c.own);
    EXPECT_EQ(v.unityNote, c.unity);
    EXPECT_EQ(v.samplePeriod, 20833u);
    // ASSERT, because the loop is dereferenced below. It leaves the whole test, so later rows do
    // not run after a mismatch.
    ASSERT_EQ(v.loop.has_value(), c.loop);
    if (c.loop) {
      // The frame count is unsigned, so frames - 1 would wrap at 0. The row with no audio expects
      // no loop and does not get here.
      EXPECT_EQ(*v.loop, (SmplLoop{0, 0, 0, static_cast<uint32_t>(c.frames - 1), 0, 0}));
    }
  }
}

TEST(SmplChunk, SamplePeriodIsNanosecondsPerFrame) {
  EXPECT_EQ(engine::SamplePeriod(44100), 22676u);
  EXPECT_EQ(engine::SamplePeriod(48000), 20833u);
  // 10416.67 rounds up here while 20833.33 rounds down above, so plain truncation would fail this
  // line.
  EXPECT_EQ(engine::SamplePeriod(96000), 10417u);
  EXPECT_EQ(engine::SamplePeriod(1), 1000000000u);
  // A rate of zero has to give 0 instead of a division by zero.
  EXPECT_EQ(engine::SamplePeriod(0), 0u);
}

TEST(SmplChunk, DecodeReadsBackWhatEncodeWrote) {
  SmplChunk c;
  c.manufacturer = 0x01000047;
  c.product = 7;
  c.samplePeriod = 22676;
  c.midiUnityNote = 36;
  c.midiPitchFraction = 0x80000000u;
  c.smpteFormat = 25;
  c.smpteOffset = 0x01020304;
  // The two loops differ in their fields and the sampler data has an odd length, so a swapped
  // field, a wrong loop stride or a lost last byte makes the final comparison fail.
  c.loops = {{1, 0, 10, 20, 0, 0}, {2, 1, 30, 40, 5, 3}};
  c.samplerData = {9, 8, 7};
  const auto back = SmplChunk::Decode(c.Encode());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, c);
}

TEST(SmplChunk, DecodeTakesOnlyWhatTheBodyHolds) {
  SmplChunk c;
  c.loops = {{1, 0, 10, 20, 0, 0}};
  c.samplerData = {1, 2, 3, 4};
  Bytes body = c.Encode();
  // Claims 5 loops and 100 bytes of sampler data: one loop and 4 bytes are there.
  platform::StoreLe32(body.data() + 28, 5);
  // The loop count is the eighth header word, at offset 28, and the size of the sampler data the
  // ninth, at offset 32.
  platform::StoreLe32(body.data() + 32, 100);
  auto back = SmplChunk::Decode(body);
  ASSERT_TRUE(back);
  // 28 bytes follow the 36-byte header: room for one whole loop of 24, and the 4 left over are the
  // sampler data.
  EXPECT_EQ(back->loops, c.loops);
  EXPECT_EQ(back->samplerData, c.samplerData);
  // A header cut short is no chunk.
  body.resize(35);
  // The fixed header needs 36 bytes and this body has 35.
  EXPECT_FALSE(SmplChunk::Decode(body));
  // A loop count near 2^32 must not overflow the bounds check.
  Bytes huge = SmplChunk{}.Encode();
  // In 32 bits, 36 + 24 * 0xFFFFFFFF wraps to 12, which would seem to fit this 36-byte body and
  // let a reader run past its end.
  platform::StoreLe32(huge.data() + 28, 0xFFFFFFFFu);
  platform::StoreLe32(huge.data() + 32, 0xFFFFFFFFu);
  back = SmplChunk::Decode(huge);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->loops.empty());
  EXPECT_TRUE(back->samplerData.empty());
}

TEST(SmplChunk, UpdateKeepsTheSamplersOwnLoopsAndData) {
  SmplChunk existing;
  existing.manufacturer = 0x47;
  existing.product = 3;
  existing.samplePeriod = 1;
  existing.midiUnityNote = 40;
  existing.midiPitchFraction = 99;
  existing.loops = {{7, 2, 5, 6, 0, 1}, {8, 0, 100, 200, 0, 0}};
  existing.samplerData = {1, 2, 3};
  const auto values = engine::SmplValuesFor(Acid(engine::kModeLoopWithRoot, 64), 44100, 500, {});
  const SmplChunk updated = engine::UpdatedSmpl(existing, values, 500);
  EXPECT_EQ(updated.manufacturer, 0x47u);
  EXPECT_EQ(updated.product, 3u);
  EXPECT_EQ(updated.samplePeriod, 22676u);
  EXPECT_EQ(updated.midiUnityNote, 64u);
  // The old fraction of 99 was an offset from note 40, so it is cleared when the note changes.
  EXPECT_EQ(updated.midiPitchFraction, 0u);
  ASSERT_EQ(updated.loops.size(), 2u);
  // Of {7, 2, 5, 6, 0, 1} the cue point id 7 survives. Type, range and play count are replaced,
  // and 500 frames end at 499.
  EXPECT_EQ(updated.loops[0], (SmplLoop{7, 0, 0, 499, 0, 0}));
  EXPECT_EQ(updated.loops[1], existing.loops[1]);
  EXPECT_EQ(updated.samplerData, existing.samplerData);
  // Same number of loops: the body keeps its size and can be rewritten in place.
  EXPECT_EQ(updated.Encode().size(), existing.Encode().size());
}

TEST(SmplChunk, OneShotDropsOnlyTheWholeDataLoopALoopTagLeft) {
  const auto loopValues = engine::SmplValuesFor(Acid(engine::kModeLoop, 0), 44100, 500, {});
  const auto oneShot = engine::SmplValuesFor(Acid(engine::kModeOneShot, 0), 44100, 500, {});
  SmplChunk tagged = engine::UpdatedSmpl(engine::NewSmpl(loopValues), loopValues, 500);
  tagged.loops.push_back({9, 0, 10, 20, 0, 0});
  // The one-shot values carry no loop, so the frame count passed here is what tells a whole-data
  // loop from a sampler's own: 0 to 499 goes, 10 to 20 stays.
  const SmplChunk shot = engine::UpdatedSmpl(tagged, oneShot, 500);
  ASSERT_EQ(shot.loops.size(), 1u);
  EXPECT_EQ(shot.loops[0], (SmplLoop{9, 0, 10, 20, 0, 0}));
  // A sampler's own first loop stays.
  SmplChunk own;
  own.loops = {{1, 0, 10, 20, 0, 0}};
  EXPECT_EQ(engine::UpdatedSmpl(own, oneShot, 500).loops, own.loops);
}

TEST(SmplChunk, UpdateAddsALoopWhereThereWasNone) {
  SmplChunk bare;
  bare.samplerData = {4, 5};
  const auto values = engine::SmplValuesFor(Acid(engine::kModeLoop, 0), 44100, 10, {});
  // The added loop grows the body from 38 to 62 bytes, so this update cannot be written back into
  // the old chunk's space.
  const SmplChunk updated = engine::UpdatedSmpl(bare, values, 10);
  ASSERT_EQ(updated.loops.size(), 1u);
  EXPECT_EQ(updated.loops[0].end, 9u);
  EXPECT_EQ(updated.samplerData, bare.samplerData);
}

}  // namespace
