// SPDX-License-Identifier: GPL-3.0-or-later
// What a WAVE file says about itself: chunk parsers on hand-made bytes, and
// the whole reading on files from libsndfile.
#include "engine/WaveFacts.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cstring>

#include "support/TempDir.h"
#include "support/WaveFixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::PutLe;

// Feeds the INFO, inst and bext decoders byte vectors built in memory, then has ReadWaveFacts read
// whole files from a temporary directory. Text and Info assemble list bodies: the list type comes
// first, then the sub-chunks in call order. A decoder that refuses its input gives a result that
// tests false, while ReadWaveFacts throws. Hence each test asserts a result before it looks
// inside.
Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// One INFO sub-chunk, zero-terminated and padded as writers do.
void Info(Bytes& list, const char* id, const std::string& value, bool terminate = true) {
  // Exactly four characters are taken, so the id must have at least four; its own zero is not
  // written.
  for (int i = 0; i < 4; ++i) list.push_back(static_cast<uint8_t>(id[i]));
  // The size counts the closing zero but not the pad byte: "Techno" gives 7, yet takes 8 bytes of
  // the list.
  const uint32_t size = static_cast<uint32_t>(value.size() + (terminate ? 1 : 0));
  PutLe(list, size);
  list.insert(list.end(), value.begin(), value.end());
  if (terminate) list.push_back(0);
  if (size % 2) list.push_back(0);
}

TEST(WaveFacts, InfoListTextsAreFoundWhateverTheirOrderAndPadding) {
  // A list body starts with its type; the LIST id and size are not part of what Decode gets.
  Bytes list = Text("INFO");
  Info(list, "ICMT", "made at night");  // odd with its zero: padded
  Info(list, "IXYZ", "unknown, stepped over");
  Info(list, "INAM", "Bass Am");
  // Six bytes and no zero, so the text has to end where its size says, or it would run on into
  // ISFT.
  Info(list, "IART", "Nobody", false);  // not terminated
  Info(list, "ISFT", "Lavf59.27.100");
  Info(list, "IGNR", "Techno");
  // The first INAM wins: the title stays "Bass Am".
  Info(list, "INAM", "second title, ignored");
  const auto t = engine::InfoTexts::Decode(list);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->title, "Bass Am");
  EXPECT_EQ(t->artist, "Nobody");
  EXPECT_EQ(t->software, "Lavf59.27.100");
  EXPECT_EQ(t->comment, "made at night");
  EXPECT_EQ(t->genre, "Techno");
}

TEST(WaveFacts, InfoListCutShortOrOfAnotherTypeGivesWhatIsThere) {
  Bytes list = Text("INFO");
  Info(list, "INAM", "Kick");
  Bytes cut = list;
  Info(cut, "IART", "Somebody Long");
  // "Somebody Long" and its zero make 14 bytes. Taking 6 away leaves the 8 of "Somebody", while
  // the size field still says 14.
  cut.resize(cut.size() - 6);  // the artist runs past the end
  auto t = engine::InfoTexts::Decode(cut);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->title, "Kick");
  EXPECT_EQ(t->artist, "Somebody");
  // A size field near 2^32 must not wrap the walk around.
  Bytes huge = Text("INFO");
  // The text begins at offset 12. In 32 bits, 12 + 0xFFFFFFFF is 11, which would send the walk
  // backwards.
  huge.insert(huge.end(), {'I', 'N', 'A', 'M', 0xFF, 0xFF, 0xFF, 0xFF, 'x'});
  EXPECT_TRUE(engine::InfoTexts::Decode(huge));
  // Another list type is refused, and so is a body too short to hold the four bytes of a type.
  EXPECT_FALSE(engine::InfoTexts::Decode(Text("adtl")));
  EXPECT_FALSE(engine::InfoTexts::Decode(Text("IN")));
}

TEST(WaveFacts, InstrumentChunk) {
  // Tune and gain are signed bytes: 0xFB is 251 - 256 = -5, and 0xFD is -3.
  const auto inst = engine::InstChunk::Decode({45, 0xFB, 0xFD, 0, 127, 1, 127});
  ASSERT_TRUE(inst);
  EXPECT_EQ(inst->unshiftedNote, 45);
  EXPECT_EQ(inst->fineTune, -5);
  EXPECT_EQ(inst->gain, -3);
  EXPECT_EQ(inst->highNote, 127);
  EXPECT_EQ(inst->lowVelocity, 1);
  // Six bytes, one short of the seven fields.
  EXPECT_FALSE(engine::InstChunk::Decode({45, 0, 0, 0, 127, 1}));
}

TEST(WaveFacts, BroadcastExtension) {
  Bytes bext(602, 0);
  std::memcpy(bext.data(), "Drum loop", 9);
  std::memset(bext.data() + 256, 'O', 32);  // fills its field: no zero
  // The time reference is two little-endian halves, the low one first: 0x1 at 342 goes above
  // 0x89ABCDEF at 338.
  platform::StoreLe32(bext.data() + 338, 0x89ABCDEF);
  platform::StoreLe32(bext.data() + 342, 0x1);
  const auto b = engine::BextChunk::Decode(bext);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->description, "Drum loop");
  EXPECT_EQ(b->originator, std::string(32, 'O'));
  EXPECT_EQ(b->timeReference, 0x189ABCDEFull);
  // The high half covers bytes 342 to 345, so 345 bytes lack its last one.
  bext.resize(345);
  EXPECT_FALSE(engine::BextChunk::Decode(bext));
}

TEST(WaveFacts, ReadsTheFirstOfEachChunkAndTheLength) {
  testing_support::TempDir dir;
  Bytes list = Text("INFO");
  Info(list, "INAM", "Title");
  Bytes acid(24, 0);
  acid[0] = 22;
  acid[4] = 64;
  const std::string path = dir.Write("a.wav", fixtures::Wave()
                                                  .Fmt(2, 48000, 24)
                                                  .Chunk("LIST", list)
                                                  .Chunk("acid", acid)
                                                  .Chunk("inst", {40, 0, 0, 0, 127, 1, 127})
                                                  .Data(6 * 4800)
                                                  .Chunk("acid", Bytes(24, 0))
                                                  .Get());
  const engine::WaveFacts f = engine::ReadWaveFacts(path);
  ASSERT_TRUE(f.format);
  EXPECT_EQ(engine::FormatName(*f.format), "PCM");
  EXPECT_EQ(f.format->bitsPerSample, 24);
  // Stereo at 24 bits takes 6 bytes a frame; 4800 frames at 48000 Hz last 0.1 s.
  EXPECT_EQ(f.Frames(), 4800u);
  EXPECT_DOUBLE_EQ(*f.Seconds(), 0.1);
  ASSERT_TRUE(f.acid);
  // The later acid chunk is all zeros: 22 shows that the first was kept.
  EXPECT_EQ(f.acid->settings.Mode(), 22);
  EXPECT_EQ(f.acid->settings.MidiBase(), 64);
  ASSERT_TRUE(f.inst);
  EXPECT_EQ(f.inst->unshiftedNote, 40);
  ASSERT_TRUE(f.info);
  EXPECT_EQ(f.info->title, "Title");
  EXPECT_FALSE(f.smpl);
  EXPECT_FALSE(f.bext);
}

TEST(WaveFacts, ReadsAnAcidChunkCutShortAndRefusesWhatIsNoWave) {
  testing_support::TempDir dir;
  const std::string cut = dir.Write(
      "cut.wav", fixtures::Wave().Fmt(1, 8000, 16).Data(10).Chunk("acid", Bytes(10, 1), 24).Get());
  const auto f = engine::ReadWaveFacts(cut);
  ASSERT_TRUE(f.acid);
  // The size is the claimed 24, though only 10 bytes follow; the mode needs just the first four,
  // each 1.
  EXPECT_EQ(f.acid->size, 24u);
  EXPECT_EQ(f.acid->settings.Mode(), 0x01010101);
  const std::string text = dir.Write("t.wav", Text("just some words, no RIFF here"));
  EXPECT_ANY_THROW((void)engine::ReadWaveFacts(text));
  EXPECT_ANY_THROW((void)engine::ReadWaveFacts(dir / "missing.wav"));
}

TEST(WaveFacts, ReadsWhatLibsndfileWrites) {
  testing_support::TempDir dir;
  const std::string path = dir / "sf.wav";
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(sf, nullptr);
  // All metadata goes in before the first frames: libsndfile refuses new broadcast data once audio
  // has been written.
  sf_set_string(sf, SF_STR_TITLE, "Sub");
  sf_set_string(sf, SF_STR_ARTIST, "Tester");
  sf_set_string(sf, SF_STR_COMMENT, "808");
  sf_set_string(sf, SF_STR_GENRE, "Trap");
  sf_set_string(sf, SF_STR_SOFTWARE, "the sampler");
  SF_INSTRUMENT inst{};
  inst.basenote = 32;
  inst.velocity_hi = inst.key_hi = 127;
  inst.loop_count = 1;
  inst.loops[0].mode = SF_LOOP_FORWARD;
  inst.loops[0].start = 10;
  inst.loops[0].end = 90;
  ASSERT_EQ(sf_command(sf, SFC_SET_INSTRUMENT, &inst, sizeof inst), SF_TRUE);
  SF_BROADCAST_INFO bext{};
  std::strcpy(bext.description, "broadcast words");
  std::strcpy(bext.originator, "the test");
  bext.time_reference_low = 4410;
  ASSERT_EQ(sf_command(sf, SFC_SET_BROADCAST_INFO, &bext, sizeof bext), SF_TRUE);
  short frames[100] = {};
  ASSERT_EQ(sf_writef_short(sf, frames, 100), 100);
  // Closing completes the header, so it has to come before the reading.
  sf_close(sf);

  const engine::WaveFacts f = engine::ReadWaveFacts(path);
  EXPECT_EQ(f.Frames(), 100u);
  ASSERT_TRUE(f.smpl);
  EXPECT_EQ(f.smpl->midiUnityNote, 32u);
  ASSERT_EQ(f.smpl->loops.size(), 1u);
  EXPECT_EQ(f.smpl->loops[0].start, 10u);
  ASSERT_TRUE(f.info);
  EXPECT_EQ(f.info->title, "Sub");
  EXPECT_EQ(f.info->artist, "Tester");
  EXPECT_EQ(f.info->comment, "808");
  EXPECT_EQ(f.info->genre, "Trap");
  // Only the start is compared, as libsndfile adds its own name and version to the software text.
  EXPECT_EQ(f.info->software.rfind("the sampler", 0), 0u);
  ASSERT_TRUE(f.bext);
  EXPECT_EQ(f.bext->description, "broadcast words");
  EXPECT_EQ(f.bext->originator, "the test");
  EXPECT_EQ(f.bext->timeReference, 4410u);
}

}  // namespace
