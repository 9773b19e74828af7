// SPDX-License-Identifier: GPL-3.0-or-later
// Taking a tag off, step by step: a failed step never leaves a form that
// claims bytes past the end of the file, and what an interrupted strip
// leaves is finished by the next run, strip or tag.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/AcidMode.h"
#include "engine/Confirm.h"
#include "engine/SmplChunk.h"
#include "engine/TagBatch.h"
#include "engine/WaveFacts.h"
#include "support/FaultyFileIo.h"
#include "support/RecordingPrompter.h"
#include "support/TempDir.h"
#include "support/WaveFixtures.h"

namespace {

using fixtures::Bytes;
using testing_support::Call;
using testing_support::Fault;
using testing_support::FaultyFileIo;
using testing_support::TempDir;

Bytes AcidBody() {
  engine::clsAcidSettings s;
  s.SetMode(engine::kModeLoopWithRoot);
  s.SetMidiBase(64);
  s.SetLoopBeats(4);
  s.SetTempo(120.0f);
  const auto body = s.Contents();
  return Bytes(body.begin(), body.end());
}

Bytes SmplBody() {
  engine::SmplChunk c;
  c.samplePeriod = 22676;
  c.midiUnityNote = 64;
  c.loops = {{0, 0, 0, 249, 0, 0}};
  return c.Encode();
}

Bytes Plain() {
  return fixtures::Plain1044();
}
// The plain file with its tag at the end: acid, then smpl when asked.
Bytes TaggedLast(bool smpl) {
  auto w = fixtures::Wave().Fmt(2, 44100, 16).Data(1000).Chunk("acid", AcidBody());
  if (smpl) w.Chunk("smpl", SmplBody());
  return w.Get();
}
// `file` with a form size that stops counting after `end`.
Bytes FormEndingAt(Bytes file, std::size_t end) {
  const auto size = static_cast<uint32_t>(end - 8);
  std::memcpy(file.data() + 4, &size, 4);
  return file;
}

Bytes CutAt(Bytes file, std::size_t length) {
  file.resize(length);
  return file;
}

class Strip : public ::testing::Test {
 protected:
  engine::Outcome Run(const std::string& path, bool smpl, platform::FileIo& io) {
    engine::Outcome result;
    engine::TagBatch batch(
        prompter, [&](std::size_t, const std::string&, const engine::Outcome& o) { result = o; },
        engine::kStateYesToAll, engine::kStateYesToAll, io);
    batch.Strip(path, engine::StripRequest{smpl});
    batch.Finish();
    return result;
  }
  engine::Outcome Run(const std::string& path, bool smpl) {
    return Run(path, smpl, platform::SystemFileIo());
  }
  engine::Outcome Tag(const std::string& path, bool smpl) {
    engine::Outcome result;
    engine::TagBatch batch(
        prompter, [&](std::size_t, const std::string&, const engine::Outcome& o) { result = o; },
        engine::kStateYesToAll, engine::kStateYesToAll);
    engine::clsAcidSettings s;
    s.SetMode(engine::kModeLoopWithRoot);
    s.SetMidiBase(64);
    s.SetLoopBeats(4);
    const engine::SmplRequest request{smpl, {}};
    batch.Add(path, s, &request);
    batch.Finish();
    return result;
  }

  TempDir dir;
  testing_support::RecordingPrompter prompter{std::make_shared<testing_support::UiLog>()};
};

// The form's size is made durable before the file is cut: when a step
// fails, the file is as it was or its form already ends before the tag;
// never does the form claim bytes the file no longer holds.
TEST_F(Strip, AFailedStepNeverLeavesTheFormClaimingBytesPastTheEnd) {
  struct Case {
    const char* what;
    Fault fault;
    bool asBefore;  // else: the form ends before the tag, the file keeps its length
  };
  const Case cases[] = {
      {"size write fails, and so does every cut after it",
       {Call::Pwrite, 1, EIO, false, false, true},
       true},
      {"the size's barrier fails", {Call::Syncfs, 1, EIO, false, false, true}, true},
      {"the cut fails", {Call::Ftruncate, 1}, false},
      {"the cut's barrier fails", {Call::Syncfs, 2}, false},
  };
  for (bool smpl : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (smpl ? ", with smpl" : ""));
      const Bytes before = TaggedLast(smpl);
      const std::string path = dir.Write("t.wav", before);
      FaultyFileIo io(c.fault);
      const auto o = Run(path, true, io);
      EXPECT_TRUE(io.Fired());
      EXPECT_EQ(o.result, engine::Result::Failed) << o.reason;
      const Bytes after = TempDir::Read(path);
      EXPECT_LE(fixtures::GetLe32(after, 4) + 8u, after.size());
      if (c.asBefore) {
        EXPECT_EQ(after, before);
        EXPECT_TRUE(o.details.left.empty()) << o.details.left;
      } else {
        // The cut's barrier fails after the cut itself: either length is one
        // a power cut could leave.
        EXPECT_EQ(fixtures::GetLe32(after, 4), 1036u);
        EXPECT_FALSE(engine::ReadWaveFacts(path).acid);
        EXPECT_NE(o.reason.find("the next strip cuts"), std::string::npos) << o.reason;
      }
      // One clean run finishes the strip.
      const auto clean = Run(path, true);
      EXPECT_TRUE(clean.Tagged() || clean.code == engine::Reason::NothingToRemove) << clean.reason;
      EXPECT_EQ(TempDir::Read(path), Plain());
    }
  }
}

// What a crash between the size and the cut leaves: a form without the tag
// and the tag's chunks after it, whole, in the order they had.
TEST_F(Strip, AnInterruptedStripIsFinishedByTheNextStripOrTag) {
  const Bytes smplThenAcid = fixtures::Wave()
                                 .Fmt(2, 44100, 16)
                                 .Data(1000)
                                 .Chunk("smpl", SmplBody())
                                 .Chunk("acid", AcidBody())
                                 .Get();
  struct Case {
    const char* what;
    Bytes left;
  };
  const Case cases[] = {
      {"acid", FormEndingAt(TaggedLast(false), 1044)},
      {"acid, smpl", FormEndingAt(TaggedLast(true), 1044)},
      {"smpl, acid", FormEndingAt(smplThenAcid, 1044)},
      // An interrupted tag is stripped by cutting it away too.
      {"unfinished acid", FormEndingAt(CutAt(TaggedLast(false), 1060), 1044)},
  };
  const std::string cleanPath = dir.Write("clean.wav", Plain());
  ASSERT_TRUE(Tag(cleanPath, true).Tagged());
  const Bytes cleanlyTagged = TempDir::Read(cleanPath);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes& left = c.left;
    const std::string path = dir.Write("s.wav", left);
    const auto o = Run(path, false);
    EXPECT_EQ(o.result, engine::Result::Finished) << o.reason;
    EXPECT_EQ(TempDir::Read(path), Plain());
    // A tag run takes the same leftover for its own unfinished tag.
    dir.Write("s.wav", left);
    EXPECT_EQ(Tag(path, true).result, engine::Result::Finished);
    EXPECT_EQ(TempDir::Read(path), cleanlyTagged);
  }
  // Bytes after the form that are not ours stay, and count as nothing to remove.
  Bytes foreign = Plain();
  foreign.insert(foreign.end(), {'x', 'y', 'z', 'w', 0, 0, 0, 0});
  const std::string path = dir.Write("f.wav", foreign);
  EXPECT_EQ(Run(path, true).code, engine::Reason::NothingToRemove);
  EXPECT_EQ(TempDir::Read(path), foreign);
}

// Chunks that are not the form's last are renamed; two names within one
// block of the disk go in one write, so a power cut keeps both or neither.
TEST_F(Strip, ChunksInsideTheFormAreRenamedAndATailOfOursIsCut) {
  const Bytes inside = fixtures::Wave()
                           .Fmt(2, 44100, 16)
                           .Chunk("acid", AcidBody())
                           .Chunk("smpl", SmplBody())
                           .Data(1000)
                           .Get();
  const std::string path = dir.Write("in.wav", inside);
  FaultyFileIo io(Fault{Call::Pwrite, 2});
  ASSERT_TRUE(Run(path, true, io).Tagged());
  EXPECT_FALSE(io.Fired()) << "two renames in one block took two writes";
  Bytes want = inside;
  std::memcpy(want.data() + 36, "JUNK", 4);
  std::memcpy(want.data() + 36 + 32, "JUNK", 4);
  EXPECT_EQ(TempDir::Read(path), want);

  // An unfinished sampler chunk after the form goes; the one in the form is
  // kept (not asked for), the acid chunk renamed.
  Bytes withTail = inside;
  const Bytes smpl = fixtures::Wave().Chunk("smpl", SmplBody()).Get();
  withTail.insert(withTail.end(), smpl.begin() + 12, smpl.begin() + 32);
  dir.Write("in.wav", withTail);
  ASSERT_TRUE(Run(path, false).Tagged());
  Bytes renamed = inside;
  std::memcpy(renamed.data() + 36, "JUNK", 4);
  EXPECT_EQ(TempDir::Read(path), renamed);
}

}  // namespace
