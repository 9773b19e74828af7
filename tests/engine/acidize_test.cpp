// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/acidize.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "EngineTest.h"
#include "platform/FileAttributes.h"
#include "platform/RunTimeError.h"
#include "platform/trap.h"
#include "support/FaultyFileIo.h"
#include "support/Unprivileged.h"

namespace {

using engine::clsAcidSettings;
using fixtures::AcidChunk;
using fixtures::Bytes;
using fixtures::GetLe32;
using fixtures::Wave;

using Acidize = EngineTest;

// Taking `a` by value lets the append work on a copy, so the caller's form stays as it was and can
// still be compared with the file afterwards.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Puts `size` into bytes 4 to 7, lowest byte first, where a RIFF header keeps its form size. The
// array must hold at least 8 bytes. For 1068 (0x042C) the four bytes become 2C 04 00 00.
Bytes WithSize(Bytes b, uint32_t size) {
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(size >> (8 * i));
  return b;
}

// The appended chunk takes 32 bytes, 8 of header and 24 of body, so 1044 grows to 1076. The form
// size leaves out the first 8 bytes of the file and must read 1068.
TEST_F(Acidize, AppendsToThe1044ByteFile) {
  auto path = Write("a.wav", fixtures::Plain1044());
  clsAcidSettings s;
  Tag(path, s);
  auto after = Read(path);
  ASSERT_EQ(after.size(), 1076u);
  // The size bytes are spelled out here as well, so that a mistake in WithSize cannot hide one in
  // the engine.
  EXPECT_EQ(Bytes(after.begin() + 4, after.begin() + 8), (Bytes{0x2C, 0x04, 0, 0}));
  EXPECT_EQ(after, Concat(WithSize(fixtures::Plain1044(), 1068), AcidChunk(s.Contents())));
  EXPECT_TRUE(host->shown.empty());
  EXPECT_TRUE(host->asked.empty());
  EXPECT_EQ(outcome.result, engine::Result::Appended);
}

// The first run finds no acid chunk and asks nothing, so the single question counted below belongs
// to the second run.
TEST_F(Acidize, RetagOverwritesInPlaceAfterTheQuestion) {
  auto path = Write("a.wav", fixtures::Plain1044());
  clsAcidSettings first;
  Tag(path, first);
  auto tagged = Read(path);
  clsAcidSettings second;
  second.SetMode(25);
  second.SetTempo(99.5f);
  host->answers = {platform::kConfirmYes};
  Tag(path, second);
  ASSERT_EQ(host->asked.size(), 1u);
  EXPECT_EQ(host->asked[0].title, "Confirm Acidizing");
  EXPECT_EQ(host->asked[0].message, "Are you sure you want to re-Acidize the file '" + path + "'?");
  // What the file holds now goes with the question, for the asker to word.
  const auto held = first.Contents();
  EXPECT_EQ(host->asked[0].held, std::vector<uint8_t>(held.begin(), held.end()));
  auto body = second.Contents();
  // The old chunk starts at byte 1044 and its body 8 bytes later, at 1052. Only those 24 body
  // bytes may differ; the chunk header, the form size and the sound must stay the same.
  std::copy(body.begin(), body.end(), tagged.begin() + 1052);
  EXPECT_EQ(Read(path), tagged);
  EXPECT_EQ(outcome.result, engine::Result::Overwritten);
}

// Every mode finds the chunk between fmt and data and never appends another.
class AcidBetweenFmtAndData : public Acidize, public ::testing::WithParamInterface<int32_t> {};

// The file already holds a chunk of the right size ahead of the sound, so tagging has to replace
// its body where it stands. Comparing the whole file also catches a second chunk added at the end.
TEST_P(AcidBetweenFmtAndData, IsOverwritten) {
  clsAcidSettings old;
  old.SetMode(7);
  auto oldBody = old.Contents();
  auto original = Wave()
                      .Fmt(2, 44100, 16)
                      .Chunk("acid", Bytes(oldBody.begin(), oldBody.end()))
                      .Data(100000)
                      .Get();
  auto path = Write("a.wav", original);
  clsAcidSettings s;
  s.SetMode(GetParam());
  // The file is tagged already, so without this state the run would stop to ask and no answer is
  // queued.
  retagState = engine::kStateYesToAll;
  Tag(path, s);
  auto expected = original;
  auto body = s.Contents();
  // The body starts after the 12-byte RIFF header, the 24-byte fmt chunk (8 of header, 16 of body)
  // and the 8-byte acid header, which is byte 44.
  std::copy(body.begin(), body.end(), expected.begin() + 12 + 24 + 8);
  EXPECT_EQ(Read(path), expected);
  // Mode 20 works the tempo out from the sound: 100000 bytes at 4 bytes a frame are 25000 frames,
  // or 25000/44100 of a second, and 4 beats in that time make 4 * 60 * 44100 / 25000 = 423.36.
  if (GetParam() == 20) {
    EXPECT_EQ(s.Tempo(), 423.36f);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, AcidBetweenFmtAndData, ::testing::Values(1, 20, 22, 25, 28, 30));

// One file that must come through byte for byte. An empty `shown` means that the file is left
// alone without any message, not that it was tagged.
struct UnchangedCase {
  const char* name;
  Bytes bytes;
  std::vector<std::string> shown;  // "PATH" stands for the file's path
};

class LeftUnchanged : public Acidize, public ::testing::WithParamInterface<UnchangedCase> {};

// The texts are compared as a whole list, so an extra message fails the test just as a missing one
// does. No question may come up either, since there is nothing the user could agree to.
TEST_P(LeftUnchanged, WritesNothing) {
  auto path = Write("x.wav", GetParam().bytes);
  clsAcidSettings s;
  Tag(path, s);
  EXPECT_EQ(Read(path), GetParam().bytes);
  std::vector<std::string> expected;
  // `text` is a copy because the test parameter is const. The real path is known only once the
  // file is written, so it replaces "PATH" here.
  for (auto text : GetParam().shown) {
    if (auto at = text.find("PATH"); at != std::string::npos) text.replace(at, 4, path);
    expected.push_back(text);
  }
  EXPECT_EQ(Texts(), expected);
  EXPECT_TRUE(host->asked.empty());
}

// `bytes` with its first four bytes replaced by `id`.
Bytes Renamed(const char* id, Bytes bytes) {
  // Exactly four bytes are copied, so `id` needs at least four characters and `bytes` room for
  // them. The size field and the form type after them are kept.
  std::copy(id, id + 4, bytes.begin());
  return bytes;
}

// In the two overlong cases the data chunk starts at byte 36, after 12 bytes of RIFF header and 24
// of fmt. The chunk one byte short claims an even 10 bytes and holds 9, so what is missing is
// sound and not a pad byte; an odd chunk that lacks only its pad is accepted elsewhere in these
// tests. Data beyond the form and an acid chunk of another size are passed over without a message.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeftUnchanged,
    ::testing::Values(
        UnchangedCase{"AcidOfSize28",
                      Wave().Fmt(2, 44100, 16).Chunk("acid", Bytes(28, 1)).Data(10).Get(),
                      {}},
        UnchangedCase{
            "EightBytesBeyondTheForm", Wave().Fmt(1, 8000, 8).Data(10).Raw(Bytes(8, 9)).Get(), {}},
        UnchangedCase{"JunkChunkBeyondTheForm",
                      Wave()
                          .Fmt(1, 8000, 8)
                          .Data(10)
                          .Raw(Bytes{'J', 'U', 'N', 'K', 4, 0, 0, 0, 1, 2, 3, 4})
                          .Get(),
                      {}},
        UnchangedCase{"ChunkClaimsMoreThanTheFileHolds",
                      Wave().Fmt(1, 8000, 8).Chunk("data", Bytes(100, 1), 2000).Get(),
                      {"PATH: a chunk claims more bytes than the file holds (chunk \"data\" at "
                       "byte 36, 2000 bytes)"}},
        UnchangedCase{"EvenLastChunkOneByteShort",
                      Wave().Fmt(1, 8000, 8).Chunk("data", Bytes(9, 1), 10, false).Get(),
                      {"PATH: a chunk claims more bytes than the file holds (chunk \"data\" at "
                       "byte 36, 10 bytes)"}},
        UnchangedCase{"EmptyFile", Bytes{}, {"PATH: not a WAVE file: the file is empty"}},
        UnchangedCase{"TextFile",
                      Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'},
                      {"PATH: not a WAVE file"}},
        UnchangedCase{"RiffThatIsNotWave",
                      Wave("AVI ").Chunk("avih", Bytes(8, 0)).Get(),
                      {"PATH: not a WAVE file"}},
        // Files that other programs read as WAVE, or that a sample pack named .wav.
        UnchangedCase{"Rf64",
                      Renamed("RF64", Wave().Chunk("ds64", Bytes(28, 0)).Fmt(1, 8000, 8).Get()),
                      {"PATH: an RF64 file (the 64-bit form of WAVE), which cannot be tagged; "
                       "left as it is"}},
        UnchangedCase{"Bw64",
                      Renamed("BW64", Wave().Fmt(1, 8000, 8).Data(10).Get()),
                      {"PATH: a BW64 file (the 64-bit form of WAVE), which cannot be tagged; "
                       "left as it is"}},
        UnchangedCase{"Aiff",
                      Renamed("FORM", Wave("AIFF").Chunk("COMM", Bytes(18, 0)).Get()),
                      {"PATH: not a WAVE file but an AIFF file"}},
        UnchangedCase{"Flac",
                      Bytes{'f', 'L', 'a', 'C', 0, 0, 0, 34},
                      {"PATH: not a WAVE file but a FLAC file"}}),
    [](const auto& test) { return std::string(test.param.name); });

// The tail is judged by its content, not by its length: both halves of each pass use the same
// number of extra bytes and must end differently.
TEST_F(Acidize, AShortTailIsWrittenOverOnlyWhenItIsTheStartOfOurOwnChunk) {
  const auto form = Wave().Fmt(1, 8000, 8).Data(10).Get();
  // The header our own chunk begins with: its id, then the body size 24 with the lowest byte
  // first.
  const Bytes ours = {'a', 'c', 'i', 'd', 24, 0, 0, 0};
  // The lengths cut the header inside the id, right after the id, and one byte before the end of
  // the size field.
  for (std::size_t extra : {1u, 4u, 7u}) {
    SCOPED_TRACE(extra);
    // Someone else's bytes: left alone, and the file named.
    auto foreign = Write("f.wav", Concat(form, Bytes(extra, 9)));
    clsAcidSettings s;
    Tag(foreign, s);
    EXPECT_EQ(outcome.result, engine::Result::LeftUntagged);
    EXPECT_EQ(outcome.reason, "data follows the WAVE form; left as it is");
    EXPECT_EQ(Read(foreign), Concat(form, Bytes(extra, 9)));
    // What an interrupted append of ours left: finished.
    auto interrupted =
        Write("i.wav", Concat(form, Bytes(ours.begin(), ours.begin() + long(extra))));
    Tag(interrupted, s);
    EXPECT_EQ(outcome.result, engine::Result::Finished);
    // The finished file is the form plus 32 chunk bytes, and the size field counts 8 less, hence
    // form size + 24. Here the form is 12 + 24 + 8 + 10 = 54 bytes, so the field becomes 78. The
    // partial header must be written over; appending after it would leave its bytes in the file
    // twice.
    EXPECT_EQ(Read(interrupted), Concat(WithSize(form, static_cast<uint32_t>(form.size() + 24)),
                                        AcidChunk(s.Contents())));
  }
}

// RIFF chunks start on even offsets. The form is 12 + 24 + 8 + 11 = 55 bytes, so one zero byte has
// to go in before the acid chunk: 55 + 1 + 32 = 88 bytes in the file, and a form size of 80.
TEST_F(Acidize, MissingPadByteIsRestoredWithTheAppend) {
  auto form = Wave().Fmt(1, 8000, 8).Chunk("data", Bytes(11, 1), {}, false).Get();
  ASSERT_EQ(form.size() % 2, 1u);
  auto path = Write("x.wav", form);
  clsAcidSettings s;
  Tag(path, s);
  auto expected = Concat(Concat(form, Bytes{0}), AcidChunk(s.Contents()));
  expected = WithSize(expected, static_cast<uint32_t>(expected.size() - 8));
  EXPECT_EQ(Read(path), expected);
  EXPECT_TRUE(host->shown.empty());
}

// The form size is a 32-bit field. 0xFFFFFFF0 + 32 is more than 0xFFFFFFFF, so an append would
// wrap it round to a small number; the file must be refused before anything is written.
TEST_F(Acidize, FormSizeAbove4GiBIsRefused) {
  // The form fills a sparse file up to 0xFFFFFFF0 + 8 bytes; 32 more do not fit.
  const uint32_t formSize = 0xFFFFFFF0u;
  // The data size is what remains of the form after the "WAVE" type (4 bytes), the fmt chunk (24)
  // and the data header (8), so the chunks end exactly where the form does.
  auto head =
      Wave().Fmt(1, 8000, 8).Chunk("data", {}, formSize - 4 - 24 - 8).FormSize(formSize).Get();
  auto path = WriteSparse("big.wav", head, uint64_t{formSize} + 8);
  clsAcidSettings s;
  Tag(path, s);
  // Reading back 4 GiB would be slow, so the test compares the file's length and the header bytes,
  // which are what an append would change.
  EXPECT_EQ(std::filesystem::file_size(path), uint64_t{formSize} + 8);
  std::ifstream in(path, std::ios::binary);
  Bytes start(head.size());
  in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
  EXPECT_EQ(start, head);
  ASSERT_EQ(host->shown.size(), 1u);
  EXPECT_EQ(host->shown[0].text, path + ": the WAVE form would grow beyond 4 GiB");
  EXPECT_EQ(host->shown[0].caption, "Error");
  std::filesystem::remove(path);
}

// --- tempo -----------------------------------------------------------------

struct TempoCase {
  const char* name;
  uint16_t channels;
  uint32_t rate;
  uint16_t bits;
  uint32_t dataSize;
  int32_t beats;
  float tempo;
};

class LoopTempo : public Acidize, public ::testing::WithParamInterface<TempoCase> {};

TEST_P(LoopTempo, IsDerivedFromTheFile) {
  const auto& c = GetParam();
  auto head = Wave().Fmt(c.channels, c.rate, c.bits).Chunk("data", {}, c.dataSize).Get();
  // The sound is a hole in a sparse file, as only its length matters. An odd size adds its pad
  // byte, so that the form is complete and the append starts at an even offset.
  auto path = WriteSparse("loop.wav", head, head.size() + c.dataSize + c.dataSize % 2);
  clsAcidSettings s;
  s.SetMode(20);
  s.SetLoopBeats(c.beats);
  // A tempo that no row expects, which proves that tagging replaced it, also in the rows that fall
  // back to 120.
  s.SetTempo(1.0f);
  Tag(path, s);
  EXPECT_EQ(s.Tempo(), c.tempo);
  auto after = Read(path);
  ASSERT_EQ(after.size(), head.size() + c.dataSize + c.dataSize % 2 + 32);
  auto body = s.Contents();
  // The new body is the last 24 bytes of the file. Matching it against `s` after the run shows
  // that the derived tempo went into the file as well as back to the caller.
  EXPECT_TRUE(std::equal(body.begin(), body.end(), after.end() - 24));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoopTempo,
    ::testing::Values(TempoCase{"Stereo16At44100Gives120", 2, 44100, 16, 705600, 8, 120.0f},
                      TempoCase{"Gives423_36", 2, 44100, 16, 100000, 4, 423.36f},
                      TempoCase{"HalfFrameRoundsToZero", 1, 44100, 16, 1, 4, 120.0f},
                      TempoCase{"OneAndAHalfRoundsUp", 1, 44100, 16, 3, 4, 5292000.0f},
                      TempoCase{"TwoAndAHalfRoundsDown", 1, 44100, 16, 5, 4, 5292000.0f},
                      TempoCase{"TenThousandBeatsAt48000", 2, 48000, 16, 192000, 10000, 600000.0f},
                      TempoCase{"BitsNotAMultipleOf8", 1, 44100, 12, 1000, 4, 120.0f},
                      TempoCase{"NoChannels", 0, 44100, 16, 1000, 4, 120.0f}),
    [](const auto& test) { return std::string(test.param.name); });

// Three seconds at 48 kHz, four beats: 80 bpm, whatever the layout says.
TEST_F(Acidize, TempoComesFromEveryFileWhoseLengthIsKnown) {
  constexpr uint32_t kFrames = 144000;
  // Each factor on kFrames is the size of one frame, channels times bytes per sample: 4 for 16-bit
  // stereo, 6 for 24-bit stereo, 8 for 32-bit stereo. With the data chunk first, the length can be
  // worked out only after the later fmt chunk is read.
  const std::vector<std::pair<const char*, Bytes>> files = {
      {"pcm16", Wave().Fmt(2, 48000, 16).Data(kFrames * 4).Get()},
      {"pcm16 in 18 bytes", Wave().Format(1, 2, 48000, 16, 18).Data(kFrames * 4).Get()},
      {"extensible pcm24", Wave().Format(0xFFFE, 2, 48000, 24, 40, 1).Data(kFrames * 6).Get()},
      {"extensible float", Wave().Format(0xFFFE, 2, 48000, 32, 40, 3).Data(kFrames * 8).Get()},
      {"float in 18 bytes", Wave().Format(3, 1, 48000, 32, 18).Data(kFrames * 4).Get()},
      {"data first", Wave().Data(kFrames * 2).Fmt(1, 48000, 16).Get()},
  };
  for (const auto& [name, bytes] : files) {
    auto path = Write("f.wav", bytes);
    clsAcidSettings s;
    s.SetMode(22);
    s.SetTempo(1.0f);
    Tag(path, s);
    EXPECT_EQ(s.Tempo(), 80.0f) << name;
    EXPECT_EQ(outcome.result, engine::Result::Appended) << name;
    EXPECT_EQ(outcome.reason, "") << name;
  }
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(Acidize, TempoFallsBackTo120WithAWarningWhereTheLengthIsUnknown) {
  // One byte of sound belongs here because a 16-bit stereo frame takes 4 bytes: a quarter of a
  // frame rounds to none, and there is no length to divide by.
  const std::vector<std::pair<const char*, Bytes>> files = {
      {"adpcm", Wave().Format(2, 2, 44100, 4, 20).Data(100).Get()},
      {"mp3 in extensible", Wave().Format(0xFFFE, 2, 44100, 16, 40, 0x55).Data(100).Get()},
      {"no data", Wave().Fmt(2, 44100, 16).Get()},
      {"no format", Wave().Data(100).Get()},
      {"one byte of sound", Wave().Fmt(2, 44100, 16).Data(1).Get()},
  };
  for (const auto& [name, bytes] : files) {
    auto path = Write("f.wav", bytes);
    clsAcidSettings s;
    s.SetMode(20);
    s.SetTempo(1.0f);
    Tag(path, s);
    EXPECT_EQ(s.Tempo(), 120.0f) << name;
    // An unknown tempo does not stop the tagging: the 32-byte chunk is still added, and the
    // outcome carries the warning.
    EXPECT_EQ(Read(path).size(), bytes.size() + 32) << name;
    EXPECT_TRUE(outcome.Tagged()) << name;
    EXPECT_TRUE(outcome.Warned()) << name;
    EXPECT_EQ(outcome.reason, "tempo could not be worked out; 120 written") << name;
  }
  // A one-shot keeps the tempo it was given: nothing to warn about.
  auto path = Write("o.wav", Wave().Data(100).Get());
  clsAcidSettings s;
  Tag(path, s);
  EXPECT_FALSE(outcome.Warned());
  // `shown` has not been cleared since the test began, so this also proves that the five warnings
  // above reached the caller through the outcome alone and opened no window.
  EXPECT_TRUE(host->shown.empty());
}

// ffmpeg reads a data chunk of size 0 (what a streaming writer leaves) up to
// the end of the file: nothing may be appended after one, so that no tag
// plays as sound. A tag already there is still rewritten in place.
TEST_F(Acidize, NothingIsAppendedAfterAnEmptyDataChunk) {
  const Bytes acid(24, 0);
  // The position of the empty chunk makes no difference: whether it comes last, before another
  // chunk or before fmt, an append would still land behind it.
  const std::vector<std::pair<const char*, Bytes>> untagged = {
      {"last", Wave().Fmt(2, 44100, 16).Data(0).Get()},
      {"before a LIST", Wave().Fmt(2, 44100, 16).Data(0).Chunk("LIST", Bytes(12, 'i')).Get()},
      {"after the data", Wave().Data(0).Fmt(2, 44100, 16).Get()},
  };
  for (const auto& [name, bytes] : untagged) {
    auto path = Write("e.wav", bytes);
    clsAcidSettings s;
    Tag(path, s);
    EXPECT_EQ(outcome.result, engine::Result::LeftUntagged) << name;
    EXPECT_EQ(outcome.reason,
              "its data chunk says 0 bytes of sound, and many players then play everything up to "
              "the end of the file: a tag after it would sound as noise; "
              "left as it is")
        << name;
    EXPECT_EQ(Read(path), bytes) << name;
  }
  // This file has the same empty data chunk but already a 24-byte acid body. Rewriting that body
  // adds no bytes after the sound, so it is allowed and the length stays the same.
  const Bytes tagged = Wave().Fmt(2, 44100, 16).Data(0).Chunk("acid", acid).Get();
  auto path = Write("t.wav", tagged);
  retagState = engine::kStateYesToAll;
  clsAcidSettings s;
  Tag(path, s);
  EXPECT_EQ(outcome.result, engine::Result::Overwritten) << outcome.reason;
  EXPECT_EQ(Read(path).size(), tagged.size());
}

TEST_F(Acidize, OneShotAndDiskBasedKeepTheirTempo) {
  for (int32_t mode : {1, 25, 28, 30}) {
    auto path = Write("k.wav", Wave().Fmt(2, 44100, 16).Data(100000).Get());
    clsAcidSettings s;
    s.SetMode(mode);
    s.SetTempo(99.5f);
    Tag(path, s);
    EXPECT_EQ(s.Tempo(), 99.5f) << mode;
    auto after = Read(path);
    // The tempo is the last field of the body, a 32-bit float with its lowest byte first. 99.5 is
    // 0x42C70000, stored as 00 00 C7 42.
    EXPECT_EQ(Bytes(after.end() - 4, after.end()), (Bytes{0, 0, 0xC7, 0x42})) << mode;
  }
}

// --- questions ---------------------------------------------------------------

struct QuestionCase {
  const char* name;
  int32_t stateBefore;
  std::vector<int32_t> answers;  // empty: no question expected
  int32_t stateAfter;
  bool tagged;
};

// Both question tests run this table, so the read-only and the re-tag question must follow the
// same rules. A plain Yes or No leaves the state at 0 and the next file asks again; Yes to all
// moves it to 3, which skips the question; Cancel moves it to -1. Getting no answer counts as No
// for this file.
const std::vector<QuestionCase> kQuestionCases = {
    {"Yes", 0, {platform::kConfirmYes}, 0, true},
    {"YesToAll", 0, {platform::kConfirmYesToAll}, 3, true},
    {"No", 0, {platform::kConfirmNo}, 0, false},
    {"Cancel", 0, {platform::kConfirmCancel}, -1, false},
    {"NoAnswer", 0, {platform::kConfirmNone}, 0, false},
    {"AlreadyYesToAll", 3, {}, 3, true},
};

class ReadOnlyQuestion : public Acidize, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(ReadOnlyQuestion, FollowsTheProtocol) {
  const auto& c = GetParam();
  auto path = Write("ro.wav", fixtures::Plain1044());
  ::chmod(path.c_str(), 0444);
  readOnlyState = c.stateBefore;
  host->answers.assign(c.answers.begin(), c.answers.end());
  clsAcidSettings s;
  Tag(path, s);
  // An assertion that ends the test, because the lines below index into `asked`.
  ASSERT_EQ(host->asked.size(), c.answers.size());
  if (!c.answers.empty()) {
    EXPECT_EQ(host->asked[0].title, "Confirm Acidizing");
    EXPECT_EQ(host->asked[0].message,
              "Are you sure you want to Acidize the read-only file '" + path + "'?");
  }
  EXPECT_EQ(readOnlyState, c.stateAfter);
  // The two questions keep separate states: an answer about read-only files must not carry over to
  // re-tagging.
  EXPECT_EQ(retagState, 0);
  EXPECT_EQ(Read(path).size(), c.tagged ? 1076u : 1044u);
  // Cleared only for a file that is written.
  EXPECT_EQ((platform::GetAttr(path) & platform::kAttrReadOnly) == 0, c.tagged);
}

INSTANTIATE_TEST_SUITE_P(Protocol, ReadOnlyQuestion, ::testing::ValuesIn(kQuestionCases),
                         [](const auto& test) { return std::string(test.param.name); });

class RetagQuestion : public Acidize, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(RetagQuestion, FollowsTheProtocol) {
  const auto& c = GetParam();
  auto path = Write("t.wav", fixtures::Plain1044());
  // The default settings put mode 1 into the file, which differs from the 25 of the second run, so
  // the body shows which run wrote last.
  clsAcidSettings first;
  Tag(path, first);
  auto tagged = Read(path);
  retagState = c.stateBefore;
  host->answers.assign(c.answers.begin(), c.answers.end());
  clsAcidSettings s;
  s.SetMode(25);
  Tag(path, s);
  EXPECT_EQ(host->asked.size(), c.answers.size());
  EXPECT_EQ(retagState, c.stateAfter);
  EXPECT_EQ(readOnlyState, 0);
  auto after = Read(path);
  ASSERT_EQ(after.size(), 1076u);
  // Both outcomes give a file of 1076 bytes, so the length cannot tell them apart. Byte 1052, the
  // first of the body, holds the mode: 25 if the second run wrote, 1 if it did not.
  EXPECT_EQ(after[1052], c.tagged ? 25 : 1);
}

INSTANTIATE_TEST_SUITE_P(Protocol, RetagQuestion, ::testing::ValuesIn(kQuestionCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Acidize, ReadOnlyYesThenRetagNoLeavesContentAndTheAttribute) {
  auto path = Write("t.wav", fixtures::Plain1044());
  clsAcidSettings s;
  Tag(path, s);
  auto tagged = Read(path);
  ::chmod(path.c_str(), 0444);
  // The answers are used in the order of the questions: read-only first, then re-tagging. Agreeing
  // to the first must not cost the file its read-only bit when the second is declined.
  host->answers = {platform::kConfirmYes, platform::kConfirmNo};
  Tag(path, s);
  EXPECT_EQ(host->asked.size(), 2u);
  EXPECT_EQ(Read(path), tagged);
  EXPECT_EQ(platform::GetAttr(path) & platform::kAttrReadOnly, platform::kAttrReadOnly);
}

TEST_F(Acidize, TheReadOnlyBitIsClearedOnlyForAFileThatIsWritten) {
  const std::vector<std::pair<const char*, Bytes>> refused = {
      {"not a WAVE file", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"data after the form", Wave().Fmt(1, 8000, 8).Data(10).Raw(Bytes(12, 9)).Get()},
      {"acid chunk of 28 bytes", Wave().Fmt(1, 8000, 8).Chunk("acid", Bytes(28)).Data(10).Get()},
      {"chunk past the end", Wave().Fmt(1, 8000, 8).Chunk("data", Bytes(10), 99).Get()},
  };
  // The same path is used for every case, so each pass ends by making the file writable again;
  // otherwise the next Write could fail for a user who is not root.
  for (const auto& [name, bytes] : refused) {
    auto path = Write("ro.wav", bytes);
    ::chmod(path.c_str(), 0444);
    readOnlyState = engine::kStateYesToAll;
    clsAcidSettings s;
    Tag(path, s);
    EXPECT_FALSE(outcome.Tagged()) << name;
    EXPECT_EQ(Read(path), bytes) << name;
    EXPECT_EQ(platform::GetAttr(path) & platform::kAttrReadOnly, platform::kAttrReadOnly) << name;
    ::chmod(path.c_str(), 0644);
  }
  // A write that fails puts the file back, read-only bit included.
  auto path = Write("ro.wav", fixtures::Plain1044());
  ::chmod(path.c_str(), 0444);
  // The first write fails with a full disk. The read-only state is still "yes to all" from the
  // loop, so the run gets as far as writing without a question.
  testing_support::FaultyFileIo io({testing_support::Call::Pwrite, 1, ENOSPC});
  clsAcidSettings s;
  Tag(path, s, io);
  EXPECT_EQ(outcome.result, engine::Result::Failed);
  EXPECT_EQ(Read(path), fixtures::Plain1044());
  EXPECT_EQ(platform::GetAttr(path) & platform::kAttrReadOnly, platform::kAttrReadOnly);
}

TEST_F(Acidize, AReadOnlyFileIsTaggedByAUserWhoMayNotWriteItUntilAsked) {
  // Not root: the file cannot be opened for writing until its bit is cleared.
  auto path = Write("ro.wav", fixtures::Plain1044());
  ::chmod(path.c_str(), 0444);
  // Only a file's owner or root may change its mode. When the tests run as root the file is handed
  // to the unprivileged user, or the child could not clear the bit.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), testing_support::kNobody, testing_support::kNobody), 0);
  }
  // The tagging runs in a child process, so its `outcome` is not visible here. The result comes
  // back as the exit code, and the checks after it look at the file itself.
  int rc = testing_support::RunUnprivileged([&] {
    readOnlyState = engine::kStateYesToAll;
    clsAcidSettings s;
    Tag(path, s);
    return outcome.result == engine::Result::Appended ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Read(path).size(), 1076u);
  EXPECT_EQ(platform::GetAttr(path) & platform::kAttrReadOnly, 0u);
}

TEST_F(Acidize, YesToAllForReadOnlyStillAsksAboutRetagging) {
  auto path = Write("t.wav", fixtures::Plain1044());
  clsAcidSettings s;
  Tag(path, s);
  ::chmod(path.c_str(), 0444);
  readOnlyState = engine::kStateYesToAll;
  // One answer is enough: the read-only question is skipped by its state, so this No goes to the
  // re-tag question.
  host->answers = {platform::kConfirmNo};
  Tag(path, s);
  ASSERT_EQ(host->asked.size(), 1u);
  EXPECT_NE(host->asked[0].message.find("re-Acidize"), std::string::npos);
}

TEST_F(Acidize, ConfirmationIsTracedAndAnErrorAnswersNothing) {
  // A prompter whose question fails, standing in for a window that cannot be shown.
  class Throwing final : public engine::Prompter {
   public:
    int32_t Confirm(const std::string&, const std::string&) override {
      throw platform::RunTimeError(5, "CRO", "boom");
    }
  };
  Throwing throwing;
  // The error count and the last error outlive a single call, so they are cleared for the exact
  // counts below to hold.
  platform::trap::ResetForTests();
  // The exception must not reach the caller. It becomes 0, the same state as after a plain No, so
  // the file is not written and the next one asks again.
  EXPECT_EQ(engine::GetConfirmReadOnly(throwing, "t", "m"), 0);
  EXPECT_EQ(platform::trap::ErrorCount(), 1u);
  EXPECT_EQ(platform::trap::LastError().module, "acidize");
  EXPECT_EQ(platform::trap::LastError().procedure, "Function GetConfirmReadOnly");
  // The call's trace entry must be removed although Confirm threw; a leftover one would show up as
  // a depth of 1.
  EXPECT_EQ(platform::trap::CallDepth(), 0u);
}

// --- failures before anything is written --------------------------------------

TEST_F(Acidize, MissingPathShowsTheErrorAndReturns) {
  clsAcidSettings s;
  Tag(dir / "missing.wav", s);
  ASSERT_EQ(host->shown.size(), 1u);
  EXPECT_EQ(host->shown[0].text,
            (dir / "missing.wav") + ": cannot be opened: No such file or directory");
  EXPECT_EQ(host->shown[0].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(host->shown[0].caption, "Error");
}

TEST_F(Acidize, FolderAndFifoAreNeverOpened) {
  std::filesystem::create_directory(dir / "folder.wav");
  ASSERT_EQ(::mkfifo((dir / "x.wav").c_str(), 0644), 0);
  clsAcidSettings s;
  for (const auto& path : {dir / "folder.wav", dir / "x.wav"}) {
    // Each path must give exactly one message, so what the previous path left is removed first.
    host->shown.clear();
    Tag(path, s);  // would block forever on the FIFO if it were opened for reading
    ASSERT_EQ(host->shown.size(), 1u) << path;
    EXPECT_EQ(host->shown[0].text, path + ": cannot be opened: not a regular file");
    EXPECT_EQ(host->shown[0].caption, "Error");
  }
}

TEST_F(Acidize, UnreadableFileFailsToOpen) {
  auto path = Write("secret.wav", fixtures::Plain1044());
  // Writable but not readable, even by its owner: not a read-only file, and
  // no one but root can open it (the child is never root).
  ::chmod(path.c_str(), 0200);
  // A failed expectation in the child would not reach this process, so its checks are folded into
  // the exit code.
  int rc = testing_support::RunUnprivileged([&] {
    clsAcidSettings s;
    Tag(path, s);
    return host->shown.size() == 1 &&
                   host->shown[0].text == path + ": cannot be opened: Permission denied" &&
                   outcome.result == engine::Result::Failed &&
                   outcome.reason == "cannot be opened: Permission denied"
               ? 0
               : 1;
  });
  EXPECT_EQ(rc, 0);
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(Read(path), fixtures::Plain1044());
}

// --- reading what is there ------------------------------------------------------

TEST_F(Acidize, ReadAcidChunkReportsTheBodyOrNothing) {
  auto path = Write("r.wav", fixtures::Plain1044());
  // A WAVE file without an acid chunk is an ordinary answer and gives an empty optional. A file
  // that is not WAVE throws instead, as the last line of this test checks.
  EXPECT_FALSE(engine::ReadAcidChunk(path).has_value());
  clsAcidSettings s;
  s.SetMode(22);
  s.SetMidiBase(61);
  Tag(path, s);
  auto info = engine::ReadAcidChunk(path);
  ASSERT_TRUE(info.has_value());
  // The size is that of the body alone, 24, without the 8 bytes of chunk header.
  EXPECT_EQ(info->size, 24u);
  // Mode 22 derives its tempo while tagging and stores it in `s`, so the comparison uses the
  // settings as they are after the run.
  EXPECT_EQ(info->settings.Contents(), s.Contents());
  EXPECT_THROW((void)engine::ReadAcidChunk(Write("t.wav", Bytes{1, 2, 3})), platform::RunTimeError);
}

}  // namespace
