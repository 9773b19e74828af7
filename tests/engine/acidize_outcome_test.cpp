// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine tells its caller, and the cases where an earlier run or
// another program left the file in an unusual state.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "EngineTest.h"
#include "support/FaultyFileIo.h"

namespace {

using engine::clsAcidSettings;
using engine::Result;
using fixtures::AcidChunk;
using fixtures::Bytes;
using fixtures::Wave;

using Outcomes = EngineTest;

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What a clean tagging of `original` with `s` gives.
Bytes CleanlyTagged(const Bytes& original, clsAcidSettings s) {
  testing_support::TempDir dir;
  auto path = dir.Write("clean.wav", original);
  auto log = std::make_shared<testing_support::UiLog>();
  testing_support::RecordingPrompter prompter(log);
  int32_t ro = engine::kStateYesToAll, rt = engine::kStateYesToAll;
  EXPECT_TRUE(engine::AcidizeFile(path, s, ro, rt, prompter).Tagged());
  return testing_support::TempDir::Read(path);
}

clsAcidSettings Settings(int32_t mode) {
  clsAcidSettings s;
  s.SetMode(mode);
  return s;
}

struct TailCase {
  const char* name;
  Bytes form;           // the WAVE form as it was before the interrupted append
  std::size_t written;  // bytes of the 32-byte chunk that reached the file
};

class InterruptedTag : public Outcomes, public ::testing::WithParamInterface<TailCase> {};

// An append cut off after `written` chunk bytes (form size not yet rewritten)
// is finished by the next run, with the same question as an append (none).
TEST_P(InterruptedTag, IsFinishedByTheNextRun) {
  const auto& c = GetParam();
  const Bytes earlier = AcidChunk(Settings(25).Contents());
  Bytes pad = c.form.size() % 2 ? Bytes{0} : Bytes{};
  auto left =
      Concat(Concat(c.form, pad), Bytes(earlier.begin(), earlier.begin() + long(c.written)));
  auto path = Write("i.wav", left);
  auto s = Settings(1);
  Tag(path, s);
  EXPECT_EQ(outcome.result, Result::Finished) << outcome.reason;
  EXPECT_EQ(Read(path), CleanlyTagged(c.form, Settings(1)));
  EXPECT_TRUE(host->Quiet());
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, InterruptedTag,
    ::testing::Values(TailCase{"HeaderOnly", fixtures::Plain1044(), 8},
                      TailCase{"HalfTheBody", fixtures::Plain1044(), 20},
                      TailCase{"WholeChunk", fixtures::Plain1044(), 32},
                      TailCase{"UnderAHeader", fixtures::Plain1044(), 5},
                      TailCase{"OneByte", fixtures::Plain1044(), 1},
                      TailCase{"AfterAMissingPadByte",
                               Wave().Fmt(1, 8000, 8).Chunk("data", Bytes(11, 1), {}, false).Get(),
                               32}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Outcomes, OtherDataAfterTheFormIsLeftAndSaidSo) {
  const auto chunk = AcidChunk(Settings(1).Contents());
  const std::vector<Bytes> tails = {
      Concat(chunk, Bytes{0}),                                      // something after our chunk
      Bytes{'a', 'c', 'i', 'd', 28, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7},  // not our size
      Bytes{'J', 'U', 'N', 'K', 4, 0, 0, 0, 1, 2, 3, 4},
  };
  for (const auto& tail : tails) {
    const auto original = Concat(fixtures::Plain1044(), tail);
    auto path = Write("d.wav", original);
    auto s = Settings(1);
    Tag(path, s);
    EXPECT_EQ(outcome.result, Result::LeftUntagged);
    EXPECT_EQ(outcome.reason, "data follows the WAVE form; left as it is");
    EXPECT_FALSE(outcome.message);  // the window stays quiet about it
    EXPECT_EQ(Read(path), original);
  }
}

// Music taggers append an ID3 tag after the form, as to an MP3 file: the
// file is left as it is, and the reason names the tag.
TEST_F(Outcomes, AnId3TagAfterTheFormIsNamed) {
  Bytes v1(128, ' ');
  std::copy_n("TAG", 3, v1.begin());
  const Bytes v2 = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 2, 0, 0};
  for (const auto& tail : {v1, v2, Concat(v2, v1)}) {
    const auto original = Concat(fixtures::Plain1044(), tail);
    auto path = Write("t.wav", original);
    auto s = Settings(1);
    Tag(path, s);
    EXPECT_EQ(outcome.result, Result::LeftUntagged);
    EXPECT_EQ(outcome.reason,
              "data follows the WAVE form (an ID3 tag, as music taggers add); left as it is");
    EXPECT_EQ(Read(path), original);
  }
}

// The form counts the 24 body bytes: asking, then writing the whole body,
// only completes the chunk.
TEST_F(Outcomes, AnAcidChunkCutShortIsCompletedAfterTheQuestion) {
  const auto original = Wave().Fmt(1, 8000, 8).Chunk("acid", Bytes(10, 1), 24).Get();
  for (int32_t answer : {engine::kAnswerNo, engine::kAnswerYes}) {
    auto path = Write("c.wav", original);
    host->answers = {answer};
    host->asked.clear();
    auto s = Settings(25);
    Tag(path, s);
    ASSERT_EQ(host->asked.size(), 1u);
    if (answer == engine::kAnswerNo) {
      EXPECT_EQ(outcome.result, Result::Skipped);
      EXPECT_EQ(Read(path), original);
      continue;
    }
    EXPECT_EQ(outcome.result, Result::Overwritten);
    auto body = s.Contents();
    Bytes expected(original.begin(), original.end() - 10);
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(Read(path), expected);
  }
}

TEST_F(Outcomes, AFileThatGrowsWhileTaggingIsLeftAlone) {
  // Another program appends while the re-tag question waits for its answer.
  auto path = Write("g.wav", fixtures::Plain1044());
  auto s = Settings(1);
  Tag(path, s);
  const auto tagged = Read(path);
  const Bytes extra(100, 7);
  prompter.onAsk = [&] {
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(extra.data()), long(extra.size()));
  };
  host->answers = {engine::kAnswerYes};
  auto t = Settings(25);
  Tag(path, t);
  EXPECT_EQ(outcome.result, Result::LeftUntagged);
  EXPECT_EQ(outcome.reason, "changed while tagging; left as it is");
  EXPECT_EQ(Read(path), Concat(tagged, extra));

  // ... or while an append reads the file.
  auto plain = Write("h.wav", fixtures::Plain1044());
  testing_support::FaultyFileIo io;
  bool appended = false;
  io.beforePread = [&] {
    if (appended) return;
    appended = true;
    std::ofstream(plain, std::ios::binary | std::ios::app).write("xyz", 3);
  };
  Tag(plain, t, io);
  EXPECT_EQ(outcome.result, Result::LeftUntagged);
  EXPECT_EQ(Read(plain), Concat(fixtures::Plain1044(), Bytes{'x', 'y', 'z'}));
  ASSERT_EQ(host->shown.size(), 2u);
  EXPECT_EQ(host->shown[1].text, plain + ": changed while tagging; left as it is");
  EXPECT_EQ(host->shown[1].caption, "Error");
}

TEST_F(Outcomes, AFileAnotherRunHoldsIsLeftAndNamedWithoutWaiting) {
  // Another run's open description holds the lock, as from its read to its
  // commit; its chunk may be written and its size not yet.
  auto path = Write("l.wav", fixtures::Plain1044());
  const Bytes unfinished = Concat(fixtures::Plain1044(), AcidChunk(Settings(25).Contents()));
  Write("l.wav", unfinished);
  const int held = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(platform::SystemFileIo().TryLock(held, true), 0);
  auto s = Settings(1);
  Tag(path, s);
  EXPECT_EQ(outcome.result, Result::LeftUntagged);
  EXPECT_EQ(outcome.code, engine::Reason::InUse);
  EXPECT_EQ(outcome.reason, "in use by another Quorvane run");
  EXPECT_EQ(Read(path), unfinished);
  // A read-only file is looked at under a shared lock: held all the same.
  ::chmod(path.c_str(), 0444);
  readOnlyState = engine::kStateYesToAll;
  Tag(path, s);
  EXPECT_EQ(outcome.code, engine::Reason::InUse);
  ::close(held);
  Tag(path, s);
  EXPECT_EQ(outcome.result, Result::Finished);
}

TEST_F(Outcomes, AnswersAreTheUsersOwnAndNamedSo) {
  auto path = Write("ro.wav", fixtures::Plain1044());
  ::chmod(path.c_str(), 0444);
  host->answers = {engine::kAnswerNo, engine::kAnswerCancel};
  auto s = Settings(1);
  Tag(path, s);
  EXPECT_EQ(outcome.result, Result::Skipped);
  EXPECT_TRUE(outcome.Declined());
  EXPECT_EQ(outcome.reason,
            "skipped by the answer to \"Are you sure you want to Acidize the "
            "read-only file '" +
                path + "'?\"");
  Tag(path, s);
  EXPECT_EQ(outcome.result, Result::Cancelled);
  EXPECT_EQ(readOnlyState, engine::kStateCancelled);
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(Outcomes, FailuresCarryTheSystemsWords) {
  auto s = Settings(1);
  Tag(dir / "missing.wav", s);
  EXPECT_EQ(outcome.result, Result::Failed);
  EXPECT_EQ(outcome.reason, "cannot be opened: No such file or directory");
  EXPECT_EQ(outcome.code, engine::Reason::CannotOpen);
  EXPECT_EQ(outcome.details.err, ENOENT);

  auto path = Write("f.wav", fixtures::Plain1044());
  testing_support::FaultyFileIo io({testing_support::Call::Pwrite, 1, ENOSPC});
  Tag(path, s, io);
  EXPECT_EQ(outcome.result, Result::Failed);
  EXPECT_EQ(outcome.reason,
            "cannot write the acid chunk: No space left on device; the file is as it was");
  EXPECT_EQ(outcome.code, engine::Reason::WriteFailed);
  EXPECT_EQ(Texts().back(), path + ": " + outcome.reason);
  EXPECT_EQ(Read(path), fixtures::Plain1044());
}

}  // namespace
