// SPDX-License-Identifier: GPL-3.0-or-later
// The sampler chunk written beside the acid chunk: its bytes on disk, what
// libsndfile's instrument API reads back, updates in place, and the
// unfinished tags an interruption leaves.
#include <sndfile.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "engine/AcidMode.h"
#include "engine/SmplChunk.h"
#include "engine/TagBatch.h"
#include "engine/WaveFacts.h"
#include "engine/acidize.h"
#include "support/RecordingPrompter.h"
#include "support/SndfileInstrument.h"
#include "support/TempDir.h"
#include "support/WaveFixtures.h"

namespace {

using fixtures::Bytes;

class SmplWrite : public ::testing::Test {
 protected:
  // Tags `path` in a batch of its own; the file's outcome.
  engine::Outcome Tag(const std::string& path, engine::clsAcidSettings settings,
                      bool withSmpl = true, std::optional<int> own = {}) {
    // Declared before the batch because the report callback writes to it by reference. A batch may
    // hold a report back until its group commits, so the value is read after Finish.
    engine::Outcome result;
    engine::TagBatch batch(
        prompter, [&](std::size_t, const std::string&, const engine::Outcome& o) { result = o; }, 0,
        retagState);
    // The batch gets a pointer to this request, so it is a named local that outlives both Add and
    // Finish. With withSmpl false a request is still passed, one that asks for no sampler chunk.
    const engine::SmplRequest request{withSmpl, own};
    batch.Add(path, settings, &request);
    batch.Finish();
    return result;
  }
  // A rootMidi of 0 means no root, so this helper cannot make a loop rooted at MIDI note 0.
  static engine::clsAcidSettings Loop(int beats, int rootMidi = 0) {
    engine::clsAcidSettings s;
    s.SetMode(rootMidi ? engine::kModeLoopWithRoot : engine::kModeLoop);
    s.SetMidiBase(static_cast<int16_t>(rootMidi));
    s.SetLoopBeats(beats);
    return s;
  }
  static Bytes Read(const std::string& path) { return testing_support::TempDir::Read(path); }

  testing_support::TempDir dir;
  // Shared with the prompter: a test queues replies in `answers` and finds the questions put to it
  // in `asked`. It is declared before the prompter, whose initializer reads it.
  std::shared_ptr<testing_support::UiLog> log = std::make_shared<testing_support::UiLog>();
  testing_support::RecordingPrompter prompter{log};
  // Tagging a file that already has a tag asks nothing by default. A test that wants the question
  // sets kStateAsk before it calls Tag.
  int32_t retagState = engine::kStateYesToAll;
};

// A file made by libsndfile: 16-bit mono 48000 Hz, `frames` of silence,
// with an instrument (smpl chunk) when `instrument` is given.
std::string SndfileWave(const std::string& path, sf_count_t frames,
                        const SF_INSTRUMENT* instrument = nullptr) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
  // An empty path tells the caller that the file could not be created.
  if (!sf) return {};
  if (instrument) {
    // Sent before the frames are written, so that the instrument can go into the header ahead of
    // the audio. The cast is needed because sf_command takes a non-const pointer.
    sf_command(sf, SFC_SET_INSTRUMENT, const_cast<SF_INSTRUMENT*>(instrument), sizeof *instrument);
  }
  // The vector zero-fills its elements, which is the silence. With one channel, a frame is one
  // sample, so the length equals the frame count.
  std::vector<short> silence(static_cast<std::size_t>(frames));
  sf_writef_short(sf, silence.data(), frames);
  sf_close(sf);
  return path;
}

TEST_F(SmplWrite, AppendsBothChunksAndOneFormSize) {
  const Bytes plain = fixtures::Plain1044();  // 250 frames at 44100
  const std::string path = dir.Write("a.wav", plain);
  const auto o = Tag(path, Loop(4, 64));
  EXPECT_EQ(o.result, engine::Result::Appended) << o.reason;
  const Bytes after = Read(path);
  // The acid chunk takes 8 + 24 = 32 bytes and the sampler chunk 8 + 60 = 68, so the file ends at
  // 1144.
  ASSERT_EQ(after.size(), 1044u + 32 + 68);
  EXPECT_EQ(fixtures::GetLe32(after, 4), after.size() - 8);
  // The comparison starts at byte 8 because the form size in bytes 4 to 7 is the one part of the
  // old file that may change.
  EXPECT_TRUE(std::equal(plain.begin() + 8, plain.end(), after.begin() + 8));
  EXPECT_EQ(std::string(after.begin() + 1044, after.begin() + 1048), "acid");
  EXPECT_EQ(std::string(after.begin() + 1076, after.begin() + 1080), "smpl");
  EXPECT_EQ(fixtures::GetLe32(after, 1080), 60u);
  engine::SmplChunk want;
  want.samplePeriod = 22676;
  want.midiUnityNote = 64;
  want.loops = {{0, 0, 0, 249, 0, 0}};
  // The body starts at 1084, after the chunk's id at 1076 and its size at 1080, and runs to the
  // end of the file. Its 60 bytes are the 36-byte header and one loop.
  EXPECT_EQ(Bytes(after.begin() + 1084, after.end()), want.Encode());
  EXPECT_TRUE(log->asked.empty());
}

TEST_F(SmplWrite, LibsndfileReadsBackTheRootAndLoop) {
  struct Case {
    const char* what;
    engine::clsAcidSettings settings;
    std::optional<int> own;
    int basenote;
    int loops;
  };
  // Left at its defaults, which the expected result below treats as a one-shot: no loop, and the
  // unity note comes from the own note 32.
  engine::clsAcidSettings oneShot;
  engine::clsAcidSettings disk;
  disk.SetMode(engine::kModeDiskBasedWithRoot);
  disk.SetMidiBase(50);
  const Case cases[] = {
      {"loop rooted at E", Loop(8, 64), {}, 64, 1},
      {"loop without a root", Loop(8), {}, 60, 1},
      {"808 sub one-shot at G#1", oneShot, 32, 32, 0},
      {"disk-based at D", disk, {}, 50, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = SndfileWave(dir / ("c" + std::to_string(n++) + ".wav"), 4800);
    ASSERT_TRUE(Tag(path, c.settings, true, c.own).Tagged());
    const auto inst = testing_support::SndfileInstrument(path);
    ASSERT_TRUE(inst);
    EXPECT_EQ(inst->basenote, c.basenote);
    ASSERT_EQ(inst->loop_count, c.loops);
    if (c.loops) {
      EXPECT_EQ(inst->loops[0].mode, SF_LOOP_FORWARD);
      EXPECT_EQ(inst->loops[0].start, 0u);
      // libsndfile reads the inclusive end as one past it.
      EXPECT_GE(inst->loops[0].end, 4799u);
      EXPECT_LE(inst->loops[0].end, 4800u);
      EXPECT_EQ(inst->loops[0].count, 0u);
    }
    // The added chunks must not be counted as audio, so libsndfile still has to see the 4800
    // frames that were written.
    EXPECT_EQ(testing_support::SndfileFrames(path), 4800);
  }
}

TEST_F(SmplWrite, WithoutTheOptionNoSamplerChunkIsWritten) {
  const std::string path = dir.Write("a.wav", fixtures::Plain1044());
  ASSERT_TRUE(Tag(path, Loop(4), false).Tagged());
  // 1044 + 32: the acid chunk alone.
  EXPECT_EQ(Read(path).size(), 1076u);
}

TEST_F(SmplWrite, ReTagUpdatesInPlaceKeepingTheSamplersOwnLoops) {
  SF_INSTRUMENT inst{};
  inst.basenote = 40;
  inst.velocity_hi = inst.key_hi = 127;
  inst.loop_count = 2;
  inst.loops[0].mode = SF_LOOP_ALTERNATING;
  inst.loops[0].start = 100;
  inst.loops[0].end = 200;
  inst.loops[1].mode = SF_LOOP_FORWARD;
  inst.loops[1].start = 300;
  inst.loops[1].end = 400;
  inst.loops[1].count = 3;
  const std::string path = SndfileWave(dir / "sf.wav", 4800, &inst);
  const Bytes before = Read(path);
  const auto old = engine::ReadWaveFacts(path).smpl;
  ASSERT_TRUE(old);
  ASSERT_EQ(old->loops.size(), 2u);

  // Without this the default of yes to all would answer for the user and `asked` would stay empty.
  retagState = engine::kStateAsk;
  log->answers = {engine::kAnswerYes};
  ASSERT_TRUE(Tag(path, Loop(4, 69)).Tagged());
  // One question for the file, although its smpl chunk was there already.
  EXPECT_EQ(log->asked.size(), 1u);
  const Bytes after = Read(path);
  // The sampler chunk had two loops and still has two, so its body keeps its length and is
  // overwritten where it stands.
  EXPECT_EQ(after.size(), before.size() + 32);  // only the acid chunk is new
  const auto now = engine::ReadWaveFacts(path).smpl;
  ASSERT_TRUE(now);
  EXPECT_EQ(now->midiUnityNote, 69u);
  EXPECT_EQ(now->manufacturer, old->manufacturer);
  ASSERT_EQ(now->loops.size(), 2u);
  // The alternating loop from 100 to 200 becomes a forward loop over all 4800 frames and keeps
  // just its cue point id. The second loop, with its play count of 3, is left alone.
  EXPECT_EQ(now->loops[0], (engine::SmplLoop{old->loops[0].cuePointId, 0, 0, 4799, 0, 0}));
  EXPECT_EQ(now->loops[1], old->loops[1]);
  EXPECT_EQ(now->samplerData, old->samplerData);
  const auto back = testing_support::SndfileInstrument(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->basenote, 69);
  EXPECT_EQ(back->loop_count, 2);

  // No: nothing changes, neither chunk.
  log->answers = {engine::kAnswerNo};
  // Each Tag call builds a new batch from retagState, still kStateAsk, so the earlier yes does not
  // carry over to this run.
  EXPECT_EQ(Tag(path, Loop(2, 60)).result, engine::Result::Skipped);
  EXPECT_EQ(Read(path), after);
}

TEST_F(SmplWrite, ASamplerChunkThatMustGrowIsReplacedAndTheOldOneBecomesJunk) {
  // A chunk with a root note and no loop, and a byte of sampler data.
  engine::SmplChunk bare;
  bare.manufacturer = 0x47;
  bare.midiUnityNote = 50;
  // One byte of data and no loop make a body of 37 bytes. Adding a loop needs 61, which does not
  // fit in the old place ahead of the audio.
  bare.samplerData = {7};
  Bytes wave = fixtures::Wave().Fmt(1, 8000, 16).Chunk("smpl", bare.Encode()).Data(200).Get();
  const std::string path = dir.Write("bare.wav", wave);
  ASSERT_TRUE(Tag(path, Loop(4)).Tagged());
  const Bytes after = Read(path);
  EXPECT_EQ(fixtures::GetLe32(after, 4), after.size() - 8);
  // The sampler chunk followed the 12-byte form header and the 24-byte fmt chunk, so its id is at
  // 36. Renaming it leaves its size alone, and the audio behind it does not have to move.
  EXPECT_EQ(std::string(after.begin() + 36, after.begin() + 40), "JUNK");
  const auto facts = engine::ReadWaveFacts(path);
  ASSERT_TRUE(facts.smpl);
  EXPECT_EQ(facts.smpl->manufacturer, 0x47u);
  EXPECT_EQ(facts.smpl->samplerData, bare.samplerData);
  ASSERT_EQ(facts.smpl->loops.size(), 1u);
  // 200 bytes of 16-bit mono are 100 frames, so the inclusive end is 99.
  EXPECT_EQ(facts.smpl->loops[0].end, 99u);
  // Odd body (sampler data of 1 byte): padded, and the form stays walkable.
  EXPECT_EQ(after.size() % 2, 0u);
  const auto inst = testing_support::SndfileInstrument(path);
  ASSERT_TRUE(inst);
  EXPECT_EQ(inst->loop_count, 1);
}

TEST_F(SmplWrite, AnInterruptedAppendOfBothChunksIsFinished) {
  const Bytes plain = fixtures::Plain1044();
  const std::string done = dir.Write("done.wav", plain);
  ASSERT_TRUE(Tag(done, Loop(4, 62)).Tagged());
  const Bytes tagged = Read(done);
  // Every cut of the tail after the form that leaves a whole first header.
  for (std::size_t keep = 8; keep < tagged.size() - 1044; keep += 7) {
    // The tail is 100 bytes and `keep` runs 8, 15, 22 up to 99. At 29 the acid chunk is still cut
    // short; at 36 it is whole and followed by 4 bytes of the sampler chunk's header.
    SCOPED_TRACE(keep);
    Bytes cut(tagged.begin(), tagged.begin() + static_cast<std::ptrdiff_t>(1044 + keep));
    // The form size is written after the chunks, so an interrupted append still says 1036 and the
    // form ends at 1044, ahead of the partial tail.
    std::memcpy(cut.data() + 4, plain.data() + 4, 4);  // the old form size
    const std::string path = dir.Write("cut.wav", cut);
    const auto o = Tag(path, Loop(4, 62));
    EXPECT_EQ(o.result, engine::Result::Finished) << o.reason;
    // The finished file has to match an uninterrupted run byte for byte, not merely hold a
    // readable tag.
    EXPECT_EQ(Read(path), tagged);
  }
  // Finished without the sampler chunk: the longer tail is cut back.
  Bytes both(tagged.begin(), tagged.end() - 10);
  std::memcpy(both.data() + 4, plain.data() + 4, 4);
  const std::string path = dir.Write("short.wav", both);
  // The file is 1134 bytes long, with a whole acid chunk and 58 bytes of a sampler chunk that this
  // run does not want. Those 58 go, which leaves 1076.
  EXPECT_EQ(Tag(path, Loop(4, 62), false).result, engine::Result::Finished);
  const Bytes after = Read(path);
  EXPECT_EQ(after.size(), 1076u);
  EXPECT_EQ(fixtures::GetLe32(after, 4), 1068u);
}

TEST_F(SmplWrite, OtherDataAfterTheFormIsNeverTakenForOurs) {
  const Bytes plain = fixtures::Plain1044();
  // The first tail claims 10 bytes where the fixed header alone needs 36. The second is a whole
  // acid chunk of 32 bytes followed by another chunk's id. The third claims 36 bytes but holds
  // four.
  const std::
      vector<Bytes>
          tails =
              {
                  {'s', 'm', 'p', 'l', 10, 0, 0, 0, 1, 2},  // a sampler chunk too small to be ours
                  {'a', 'c', 'i', 'd', 24, 0,  0,  0,  1,   2,   3,   4,
                   5,   6,   7,   8,   9,  10, 11, 12, 13,  14,  15,  16,
                   17,  18,  19,  20,  21, 22, 23, 24, 'd', 'a', 't', 'a'},  // then
                                                                             // something
                                                                             // else
                  {'s', 'm', 'p', 'l', 36, 0, 0, 0, 'a', 'c', 'i', 'd'},
              };
  for (const auto& tail : tails) {
    Bytes file = plain;
    // The form size is not raised, so the tail lies past the end of the form, just where an
    // unfinished tag would.
    file.insert(file.end(), tail.begin(), tail.end());
    const std::string path = dir.Write("t.wav", file);
    const auto o = Tag(path, Loop(4));
    EXPECT_EQ(o.result, engine::Result::LeftUntagged) << o.reason;
    // Refusing the file also means writing nothing: neither the tail nor the form size may change.
    EXPECT_EQ(Read(path), file);
  }
}

}  // namespace

namespace {

// Builds on the tagging fixture so that a test can tag a file with Tag and then take the tag off
// with Strip, using the same prompter and log.
class StripTag : public SmplWrite {
 protected:
  engine::Outcome Strip(const std::string& path, bool smpl) {
    engine::Outcome result;
    engine::TagBatch batch(
        prompter, [&](std::size_t, const std::string&, const engine::Outcome& o) { result = o; },
        readOnlyState, retagState);
    batch.Strip(path, engine::StripRequest{smpl});
    batch.Finish();
    return result;
  }
  // Strip starts with the read-only question open, unlike the re-tag question, so a read-only file
  // reaches the prompter.
  int32_t readOnlyState = engine::kStateAsk;
};

TEST_F(StripTag, LastChunksAreCutAwayAndTheFormSizeFollows) {
  const Bytes plain = fixtures::Plain1044();
  const std::string path = dir.Write("a.wav", plain);
  ASSERT_TRUE(Tag(path, Loop(4, 64)).Tagged());
  const Bytes tagged = Read(path);
  // Without --smpl the acid chunk is not last: it becomes JUNK in place.
  ASSERT_TRUE(Strip(path, false).Tagged());
  // Four bytes of the id differ and nothing else: the chunk keeps its length, so the sampler chunk
  // behind it and the form size stay valid.
  Bytes junk = tagged;
  std::memcpy(junk.data() + 1044, "JUNK", 4);
  EXPECT_EQ(Read(path), junk);
  EXPECT_FALSE(engine::ReadWaveFacts(path).acid);
  // Both: the file is the original again.
  dir.Write("a.wav", tagged);
  ASSERT_TRUE(Strip(path, true).Tagged());
  // Cutting 100 bytes takes the file from 1144 back to 1044 and the form size from 1136 to 1036,
  // so no trace of the tag is left.
  EXPECT_EQ(Read(path), plain);
  EXPECT_EQ(testing_support::SndfileFrames(path), 250);
  // Nothing left to remove.
  EXPECT_EQ(Strip(path, true).result, engine::Result::LeftUntagged);
  EXPECT_EQ(Read(path), plain);
}

TEST_F(StripTag, AChunkInsideTheFormBecomesJunk) {
  Bytes acid(24, 0);
  acid[0] = 1;
  // The acid chunk stands before the audio, at 12 + 24 = 36. Cutting it out would mean moving the
  // data, so its id at that offset is overwritten.
  const Bytes file = fixtures::Wave().Fmt(2, 44100, 16).Chunk("acid", acid).Data(1000).Get();
  const std::string path = dir.Write("mid.wav", file);
  ASSERT_TRUE(Strip(path, false).Tagged());
  Bytes want = file;
  std::memcpy(want.data() + 36, "JUNK", 4);
  EXPECT_EQ(Read(path), want);
  EXPECT_EQ(testing_support::SndfileFrames(path), 250);
  // Data after the form: the last chunk is renamed, not cut (the data stays).
  Bytes tail = fixtures::Wave().Fmt(2, 44100, 16).Data(1000).Chunk("acid", acid).Get();
  // Added after Get has built the form, so these 8 bytes lie outside the form size. The acid chunk
  // is last in the form but not last in the file.
  tail.insert(tail.end(), {'x', 'y', 'z', 'w', 0, 0, 0, 0});
  const std::string p2 = dir.Write("tail.wav", tail);
  ASSERT_TRUE(Strip(p2, false).Tagged());
  EXPECT_EQ(Read(p2).size(), tail.size());
}

TEST_F(StripTag, AReadOnlyFileIsAskedAboutFirst) {
  const std::string path = dir.Write("ro.wav", fixtures::Plain1044());
  ASSERT_TRUE(Tag(path, Loop(4), false).Tagged());
  // The file is tagged while still writable, so the question logged below can only come from
  // Strip.
  const Bytes tagged = Read(path);
  ::chmod(path.c_str(), 0444);
  log->answers = {engine::kAnswerNo};
  EXPECT_EQ(Strip(path, false).result, engine::Result::Skipped);
  ASSERT_EQ(log->asked.size(), 1u);
  EXPECT_EQ(log->asked[0].message,
            "Are you sure you want to take the tag off the read-only file '" + path + "'?");
  EXPECT_EQ(Read(path), tagged);
  log->answers = {engine::kAnswerYes};
  EXPECT_TRUE(Strip(path, false).Tagged());
  // Tagged without a sampler chunk, the file has its acid chunk last, so it is cut off instead of
  // renamed and the plain bytes come back.
  EXPECT_EQ(Read(path), fixtures::Plain1044());
}

}  // namespace
