// SPDX-License-Identifier: GPL-3.0-or-later
// A batch of quorvane-tag with every write, truncate and sync recorded; from
// the record, every state the disk may hold after a power cut at any moment.
// A strip's files must be found in each state as they were or wholly stripped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "durability/PowerCutModel.h"
#include "durability/Samples.h"
#include "durability/StripSamples.h"
#include "durability/TagProcess.h"
#include "support/TempDir.h"

namespace {

using durability::Bytes;
using testing_support::TempDir;

// The model on a hand-written log: a chunk, its sync, then the size.
TEST(PowerCutModel, SyncedWritesStayAndLaterOnesMayEachBeLost) {
  TempDir dir;
  std::ofstream(dir / "log") << "O 7 /x/a.wav\n"
                                "W 7 4 0a\n"      // 1: extends nothing
                                "W 7 6 0b0c\n"    // 2: extends the file
                                "S 7 3\n"         // 3: covers lines 1 and 2
                                "W 7 10 ff\n"     // 4: past the end: zeros before it
                                "T 7 5\n"         // 5
                                "O 8 /x/b.wav\n"  // 6
                                "G 6\n"           // 7: covers everything before line 6
                                "W 8 0 01\n";     // 8
  const auto log = durability::ParsePowerLog(dir / "log");
  ASSERT_EQ(log.files.size(), 2u);
  ASSERT_TRUE(log.unmodelled.empty());
  const Bytes original = {1, 2, 3, 4, 5, 6};
  bool tooMany = false;
  std::vector<Bytes> states;
  for (const auto& s : durability::PossibleStates(log, log.files.at(7), original, tooMany)) {
    states.push_back(s.bytes);
  }
  const std::vector<Bytes> expected = {
      {1, 2, 3, 4, 5, 6},                             // nothing yet
      {1, 2, 3, 4, 0x0a, 6},                          // first write only
      {1, 2, 3, 4, 5, 6, 0x0b, 0x0c},                 // second only
      {1, 2, 3, 4, 0x0a, 6, 0x0b, 0x0c},              // both (also once synced)
      {1, 2, 3, 4, 0x0a, 6, 0x0b, 0x0c, 0, 0, 0xff},  // a write past the end
      {1, 2, 3, 4, 0x0a},                             // the truncate, with or without it
  };
  EXPECT_EQ(states, expected);
  EXPECT_TRUE(durability::Unsynced(log, log.files.at(7)).empty());
  ASSERT_EQ(durability::Unsynced(log, log.files.at(8)).size(), 1u);
}

struct Batch {
  int copies;
  bool strip = false;  // --strip --smpl instead of tagging
};
void PrintTo(const Batch& b, std::ostream* os) {
  *os << b.copies << (b.strip ? " copies, stripped" : " copies");
}

// One recorded batch holding every sample `copies` times: a handful of
// files, and more than a group of a batched pipeline would take.
class PowerCut : public ::testing::TestWithParam<Batch> {
 protected:
  void SetUp() override {
    if (GetParam().strip) {
      for (auto& s : durability::StripSamples(true)) {
        samples_.push_back({s.name, s.bytes, {}});
        strips_.push_back(std::move(s));
      }
    } else {
      samples_ = durability::AllSamples();
    }
    auto args = Args();
    for (int k = 0; k < GetParam().copies; ++k) {
      for (const auto& s : samples_) {
        args.push_back(work_.Write(std::to_string(k) + "_" + s.name + ".wav", s.bytes));
      }
    }
    const auto r = durability::TagProcess(scratch_.Path())
                       .Run(args, {work_.Path(), "", "", scratch_ / "writes.log", true});
    ASSERT_EQ(r.status, 0) << r.err;
    log_ = durability::ParsePowerLog(scratch_ / "writes.log");
    ASSERT_TRUE(log_.unmodelled.empty()) << "calls the log cannot model: " << log_.unmodelled[0];
    ASSERT_FALSE(log_.files.empty()) << "nothing recorded: is the shim loaded?";
  }

  std::vector<std::string> Args() const {
    return GetParam().strip ? durability::StripArgs(true) : durability::TagArgs();
  }
  // `now` is what one clean run must make of `sample`.
  bool Finished(const durability::Sample& sample, const Bytes& now) const {
    if (!GetParam().strip) return now == durability::CleanlyTagged(sample);
    const auto finishes = durability::StripFinishes(StripOf(sample), true);
    return std::find(finishes.begin(), finishes.end(), now) != finishes.end();
  }
  const durability::StripSample& StripOf(const durability::Sample& sample) const {
    return strips_[static_cast<std::size_t>(&sample - samples_.data())];
  }

  const durability::Sample* SampleOf(const durability::FileLog& file) const {
    const std::string stem = std::filesystem::path(file.path).stem().string();
    const std::string name = stem.substr(stem.find('_') + 1);
    for (const auto& s : samples_) {
      if (s.name == name) return &s;
    }
    return nullptr;
  }

  TempDir work_, scratch_;
  std::vector<durability::Sample> samples_;
  std::vector<durability::StripSample> strips_;  // for a strip, beside samples_
  durability::PowerLog log_;
};

TEST_P(PowerCut, EveryWriteIsSyncedBeforeTheProgramEnds) {
  std::string unsynced;
  int count = 0;
  for (const auto& [inode, file] : log_.files) {
    for (const auto& op : durability::Unsynced(log_, file)) {
      if (++count > 8) continue;
      unsynced += "\n  " + file.path + ": " + (op.truncate ? "truncate to " : "write at ") +
                  std::to_string(op.offset) +
                  (op.truncate ? "" : " (" + std::to_string(op.bytes.size()) + " bytes)");
    }
  }
  EXPECT_EQ(count, 0) << "writes not covered by any sync when the program ended, the first:"
                      << unsynced;
}

TEST_P(PowerCut, EveryStateACutCanLeaveIsFinishedByOneCleanRun) {
  struct Case {
    const durability::Sample* sample;
    std::string path;
    std::string how;
  };
  TempDir states;
  std::vector<Case> cases;
  std::string wrong;
  int wrongCount = 0;
  for (const auto& [inode, file] : log_.files) {
    const auto* sample = SampleOf(file);
    if (!sample) continue;  // not a file of the batch
    bool tooMany = false;
    for (auto& state : durability::PossibleStates(log_, file, sample->bytes, tooMany)) {
      if (GetParam().strip) {
        const std::string judged = durability::StripJudgement(state.bytes, StripOf(*sample), true);
        if (!judged.empty() && ++wrongCount <= 8) {
          wrong += "\n  " + sample->name + " is " + judged + ":" + state.how;
        }
      }
      const std::string name = std::to_string(cases.size()) + "_" + sample->name + ".wav";
      cases.push_back({sample, states.Write(name, state.bytes), state.how});
    }
    EXPECT_FALSE(tooMany) << file.path << ": too many unsynced writes at once to enumerate";
  }
  EXPECT_EQ(wrongCount, 0) << "states a cut can leave that are neither as before nor stripped:"
                           << wrong;
  ASSERT_FALSE(cases.empty());
  auto args = Args();
  for (const auto& c : cases) args.push_back(c.path);
  const auto rerun =
      durability::TagProcess(scratch_.Path()).Run(args, {states.Path(), "", "", "", true});

  std::string unfinished;
  int failures = 0;
  for (const auto& c : cases) {
    if (!Finished(*c.sample, TempDir::Read(c.path))) {
      if (++failures <= 8) unfinished += "\n  " + c.sample->name + ":" + c.how;
    }
  }
  std::cout << "[ cuts     ] " << log_.lines << " log lines, " << log_.files.size() << " files, "
            << cases.size() << " distinct states, " << failures << " not finished\n";
  EXPECT_EQ(failures, 0) << "states a clean run does not finish (exit " << rerun.status
                         << "):" << unfinished << "\nclean run: " << rerun.err;
}

INSTANTIATE_TEST_SUITE_P(Batches, PowerCut,
                         ::testing::Values(Batch{1}, Batch{206}, Batch{1, true}, Batch{206, true}),
                         [](const auto& param) {
                           const Batch& b = param.param;
                           return std::string(b.strip ? "Strip" : "") +
                                  std::to_string(b.copies * (b.strip ? 6 : 5)) + "Files";
                         });

}  // namespace
