// SPDX-License-Identifier: GPL-3.0-or-later
// The crash-safe batch: order of questions and reports, one commit per group,
// the same file twice, and what a crash before a group commits leaves.
#include "engine/TagBatch.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "EngineTest.h"
#include "support/FaultyFileIo.h"

namespace {

using engine::clsAcidSettings;
using engine::Result;
using fixtures::Bytes;
using testing_support::FaultyFileIo;

// The batch's callback writes into this fixture, so a batch must not outlive the test that made
// it.
class Batch : public EngineTest {
 protected:
  struct Reported {
    std::size_t index;
    std::string path;
    Result result;
  };
  std::unique_ptr<engine::TagBatch> Make(platform::FileIo& io, int32_t states = 0) {
    // One value starts both the read-only and the re-tag state. With the default 0 the batch asks;
    // kStateYesToAll answers both questions beforehand.
    return std::make_unique<engine::TagBatch>(
        prompter,
        [this](std::size_t index, const std::string& path, const engine::Outcome& o) {
          reported.push_back({index, path, o.result});
        },
        states, states, io);
  }
  // The record ends with this call although the file may still be pending, so nothing later in the
  // batch can depend on it.
  void Add(engine::TagBatch& batch, const std::string& path, int32_t mode = 1) {
    clsAcidSettings s;
    s.SetMode(mode);
    batch.Add(path, s);
  }
  std::vector<Reported> reported;
};

TEST_F(Batch, ReportsEveryFileInOrderAndCommitsOnce) {
  const auto a = Write("a.wav", fixtures::Plain1044());
  const auto bad = Write("bad.wav", Bytes{1, 2, 3});
  const auto b = Write("b.wav", fixtures::Plain1044());
  FaultyFileIo io;
  io.record = true;
  {
    // The inner scope destroys the batch before the checks, so the counts include whatever its
    // destructor does.
    auto batch = Make(io);
    Add(*batch, a);
    // Three bytes cannot hold a RIFF header. The refusal must neither stop the batch nor spoil the
    // files around it.
    Add(*batch, bad);
    Add(*batch, b);
    // Nothing of a pending group is reported before it commits; the refused
    // file waits for the one before it.
    EXPECT_TRUE(reported.empty());
    batch->Finish();
  }
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_EQ(reported[0].path, a);
  EXPECT_EQ(reported[0].result, Result::Appended);
  EXPECT_EQ(reported[1].result, Result::Failed);
  EXPECT_EQ(reported[2].index, 2u);
  EXPECT_EQ(reported[2].result, Result::Appended);
  // Two barriers for the group: chunks, then sizes.
  EXPECT_EQ(io.Count(testing_support::Call::Syncfs), 2);
  // The group is synced as a whole, so no file gets a sync of its own.
  EXPECT_EQ(io.Count(testing_support::Call::Fdatasync), 0);
  // 1044 bytes plus the 32-byte chunk, an 8-byte header and 24 bytes of body.
  EXPECT_EQ(Read(a).size(), 1076u);
  EXPECT_EQ(Read(b), Read(a));
}

TEST_F(Batch, AnOutcomeOfTheCallersOwnTakesItsPlaceInTheOrder) {
  const auto a = Write("a.wav", fixtures::Plain1044());
  const auto b = Write("b.wav", fixtures::Plain1044());
  FaultyFileIo io;
  auto batch = Make(io);
  Add(*batch, a);
  // The outcome takes index 1 like an added file, but left.wav is never created: the batch only
  // has to report it, in its turn.
  batch->AddOutcome(dir / "left.wav", {Result::LeftUntagged, "not wanted", {}});
  Add(*batch, b);
  EXPECT_TRUE(reported.empty());  // waits for the pending file before it
  batch->Finish();
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_EQ(reported[0].result, Result::Appended);
  EXPECT_EQ(reported[1].index, 1u);
  EXPECT_EQ(reported[1].path, dir / "left.wav");
  EXPECT_EQ(reported[1].result, Result::LeftUntagged);
  EXPECT_EQ(reported[2].path, b);
  EXPECT_EQ(reported[2].result, Result::Appended);
}

TEST_F(Batch, TheSameFileIsReadAgainOnlyAfterItsGroupCommitted) {
  const auto a = Write("a.wav", fixtures::Plain1044());
  std::filesystem::create_symlink(a, dir / "link.wav");
  FaultyFileIo io;
  io.record = true;
  auto batch = Make(io, engine::kStateYesToAll);
  Add(*batch, a, 1);
  Add(*batch, dir / "link.wav", 25);
  batch->Finish();
  // The open file tells who it is; its group commits before it is read.
  const std::vector<std::string> calls = {"open " + a, "open " + (dir / "link.wav"), "syncfs",
                                          "syncfs", "syncfs"};
  EXPECT_EQ(io.calls, calls);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0].result, Result::Appended);
  EXPECT_EQ(reported[1].result, Result::Overwritten);
  auto after = Read(a);
  ASSERT_EQ(after.size(), 1076u);
  EXPECT_EQ(after[1052], 25);
}

TEST_F(Batch, PendingFilesCommitBeforeAQuestionWaitsForItsAnswer) {
  const auto a = Write("a.wav", fixtures::Plain1044());
  const auto ro = Write("ro.wav", fixtures::Plain1044());
  ::chmod(ro.c_str(), 0444);
  FaultyFileIo io;
  io.record = true;
  prompter.onAsk = [&] { io.calls.push_back("question"); };
  host->answers = {engine::kAnswerCancel};
  auto batch = Make(io);
  Add(*batch, a);
  Add(*batch, ro);
  EXPECT_TRUE(batch->Cancelled());
  batch->Finish();
  // Root opens the read-only file for writing at once; anyone else is
  // refused and opens it again to read.
  std::vector<std::string> calls{"open " + a, "open " + ro};
  if (::geteuid() != 0) calls.push_back("open " + ro);
  calls.insert(calls.end(), {"syncfs", "syncfs", "question"});
  EXPECT_EQ(io.calls, calls);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[1].result, Result::Cancelled);
}

// What the disk holds if the power goes before the first barrier of a group
// completes (written bytes may all be there): every file is then an
// unfinished tag, which a clean run finishes.
TEST_F(Batch, ACrashBeforeTheGroupCommitsLeavesTagsTheNextRunFinishes) {
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i)
    paths.push_back(Write("f" + std::to_string(i) + ".wav", fixtures::Plain1044()));
  std::vector<Bytes> atCrash;
  FaultyFileIo io;
  io.beforeSyncfs = [&] {
    // Only the first barrier takes the copy. At later ones the form sizes may have been written,
    // which is a different state.
    if (atCrash.empty()) {
      for (const auto& p : paths) atCrash.push_back(Read(p));
    }
  };
  auto batch = Make(io);
  for (const auto& p : paths) Add(*batch, p);
  batch->Finish();
  const auto tagged = Read(paths[0]);
  ASSERT_EQ(atCrash.size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // The form size leaves out the first 8 bytes of the file: 1044 - 8 = 1036. The file is already
    // 1076 bytes long, so the new chunk lies outside the form, which is how the next run knows an
    // unfinished tag.
    EXPECT_EQ(fixtures::GetLe32(atCrash[i], 4), 1036u);  // the old form size
    EXPECT_EQ(atCrash[i].size(), 1076u);
    auto again = Write("again.wav", atCrash[i]);
    clsAcidSettings s;
    Tag(again, s);
    EXPECT_EQ(outcome.result, Result::Finished);
    EXPECT_EQ(Read(again), tagged);
  }
}

TEST_F(Batch, AFailedBarrierFailsEveryFileOfItsGroupAndPutsThemBack) {
  const auto a = Write("a.wav", fixtures::Plain1044());
  const auto b = Write("b.wav", fixtures::Plain1044());
  // If barrier 1 fails, only the chunks have been written; at barrier 2 the form sizes have
  // changed too. Putting back has to undo both.
  for (int barrier : {1, 2}) {
    SCOPED_TRACE(barrier);
    // The files are laid anew each round, so the second does not depend on how well the first was
    // put back.
    for (const auto& p : {a, b}) Write(std::filesystem::path(p).filename(), fixtures::Plain1044());
    reported.clear();
    FaultyFileIo io({testing_support::Call::Syncfs, barrier});
    auto batch = Make(io);
    Add(*batch, a);
    Add(*batch, b);
    batch->Finish();
    ASSERT_EQ(reported.size(), 2u);
    for (const auto& r : reported) EXPECT_EQ(r.result, Result::Failed);
    EXPECT_EQ(Read(a), fixtures::Plain1044());
    EXPECT_EQ(Read(b), fixtures::Plain1044());
  }
}

TEST_F(Batch, GroupsFollowTheDescriptorLimitAndShareTheirBarriers) {
  EXPECT_GE(engine::TagBatch::GroupLimit(), 1u);
  EXPECT_LE(engine::TagBatch::GroupLimit(), 4096u);
  std::vector<std::string> paths;
  for (int i = 0; i < 10; ++i) {
    paths.push_back(Write("g" + std::to_string(i) + ".wav", fixtures::Plain1044()));
  }
  // In a child, with 16 descriptors: groups of 4, so 10 files make three
  // groups and four barriers (each one finishes a group and starts the next).
  const pid_t pid = ::fork();
  if (pid == 0) {
    rlimit limit{16, 16};
    // Checks of the test framework in the child would not reach the parent, so the exit code names
    // the step that failed: 10 limit, 11 barriers, 12 reports, 13 contents.
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0 || engine::TagBatch::GroupLimit() != 4) _exit(10);
    FaultyFileIo io;
    {
      auto batch = Make(io);
      for (const auto& p : paths) Add(*batch, p);
      batch->Finish();
    }
    // Groups of 4, 4 and 2: barrier 1 covers the first chunks, 2 the first sizes and second
    // chunks, 3 the second sizes and third chunks, 4 the last sizes.
    if (io.Count(testing_support::Call::Syncfs) != 4) _exit(11);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (reported[i].index != i || reported[i].result != Result::Appended) _exit(12);
      if (Read(paths[i]) != Read(paths[0]) || Read(paths[i]).size() != 1076u) _exit(13);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // A child killed by a signal has no exit code to read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Batch, ASoftDescriptorLimitIsRaisedAsFarAsTheGroupsNeed) {
  // In a child: a soft limit of 64 under a hard one of 1,024 becomes 1,024,
  // and the groups follow it.
  const pid_t pid = ::fork();
  if (pid == 0) {
    rlimit limit{64, 1024};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(10);
    // A quarter of the limit, 1024 / 4, as 16 gave 4 above. Had the soft limit stayed at 64, this
    // would be 16.
    if (engine::TagBatch::GroupLimit() != 256) _exit(11);
    // Read back after GroupLimit, because that call is what raises the soft limit.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur != 1024) _exit(12);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
