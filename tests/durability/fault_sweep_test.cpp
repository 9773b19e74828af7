// SPDX-License-Identifier: GPL-3.0-or-later
// quorvane-tag with one injected fault at every call of every kind it makes on
// the files it tags: no file left untagged may pass for tagged, and one clean
// run afterwards must leave every file as a clean tagging does. The same for
// --strip, where every file must also be found as it was or wholly stripped.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "durability/Samples.h"
#include "durability/ShimReport.h"
#include "durability/StripSamples.h"
#include "durability/TagProcess.h"
#include "support/TempDir.h"

namespace {

using durability::Bytes;
using durability::ShimSettings;
using durability::TagResult;
using testing_support::TempDir;

struct SweepSet {
  const char* name;
  std::vector<std::string> samples;
  bool smpl = false;   // the sampler chunk is written (or stripped) too
  bool strip = false;  // the tag is taken off instead
};
void PrintTo(const SweepSet& set, std::ostream* os) {
  *os << set.name;
}

const std::vector<std::string> kKinds = {"pread", "pwrite", "read",      "write", "fdatasync",
                                         "fsync", "syncfs", "ftruncate", "close"};
// Calls whose failure means bytes may not have reached the disk. A failed
// syncfs is not among them: the program may sync each file on its own after
// it, and those syncs then speak for the files (the "allsync" faults fail them).
const std::set<std::string> kLosingKinds = {"pwrite", "write", "fdatasync", "fsync"};

// What can go wrong with each kind of call, kept to the cases that lead the
// program down different paths. A sanitizer build, where every run costs ten
// times as much, runs the first two of each for one file and the first for more.
std::vector<std::string> FaultTypes(const std::string& kind, std::size_t files) {
  std::vector<std::string> types;
  if (kind == "pread" || kind == "read") {
    types = {"eio", "short", "eio:sticky", "short:sticky"};
  } else if (kind == "pwrite" || kind == "write") {
    types = {"eio:trunc", "short", "eio", "enospc", "eio:sticky", "short:sticky"};
  } else if (kind == "ftruncate") {
    types = {"eio", "eio:sticky"};
  } else if (kind == "close") {
    types = {"eio", "eio:trunc"};
  } else {
    types = {"eio:allsync", "eio:trunc", "eio:sticky", "eio", "enospc"};  // the syncs
  }
#ifdef QUORVANE_SANITIZER_RUNTIME
  types.resize(files == 1 ? 2 : 1);
#else
  (void)files;
#endif
  return types;
}

bool Named(const std::string& err, const std::string& path) {
  return err.find("quorvane-tag: " + path + ": ") != std::string::npos;
}

class FaultSweep : public ::testing::TestWithParam<SweepSet> {
 protected:
  void SetUp() override {
    const SweepSet& set = GetParam();
    for (const auto& name : set.samples) {
      if (set.strip) {
        strips_.push_back(durability::StripSampleNamed(name, set.smpl));
        samples_.push_back({name, strips_.back().bytes, {}});
        finished_.push_back(durability::StripFinishes(strips_.back(), set.smpl));
      } else {
        samples_.push_back(durability::SampleNamed(name));
        finished_.push_back({durability::CleanlyTagged(samples_.back(), set.smpl)});
      }
    }
  }

  // Puts every sample back as it was before any run; returns the arguments.
  std::vector<std::string> Place() {
    auto args = GetParam().strip ? durability::StripArgs(GetParam().smpl)
                                 : durability::TagArgs(GetParam().smpl);
    paths_.clear();
    for (const auto& s : samples_) {
      paths_.push_back(work_.Write(s.name + ".wav", s.bytes));
      args.push_back(paths_.back());
    }
    return args;
  }

  // Durability is the power-cut test's business: here syncs only need to
  // succeed or fail, not to wait for the disk.
  ShimSettings Shim(const std::string& fault = "") const {
    return {work_.Path(), scratch_ / "shim.out", fault, "", true};
  }

  // The checks of one faulted run; what went wrong is added to `problems_`.
  void RunCase(const std::string& fault) {
    const auto args = Place();
    const TagResult r = tag_.Run(args, Shim(fault));
    const auto report = durability::ShimReport::Read(scratch_ / "shim.out");
    auto problem = [&](const std::string& what) {
      problems_.push_back(fault + ": " + what + "\n    exit " + std::to_string(r.status) +
                          ", stderr: " + r.err);
    };
    if (r.status >= 128) problem("the program died");
    for (std::size_t i = 0; i < samples_.size(); ++i) {
      const Bytes now = TempDir::Read(paths_[i]);
      const bool tagged = Finished(i, now);
      if (!tagged && (r.status == 0 || !Named(r.err, paths_[i]))) {
        problem(samples_[i].name + " was not tagged, yet not reported");
      }
      if (GetParam().strip) {
        const std::string wrong = durability::StripJudgement(now, strips_[i], GetParam().smpl);
        if (!wrong.empty()) problem(samples_[i].name + " is " + wrong);
      }
    }
    const bool allSyncsFail = fault.find("allsync") != std::string::npos;
    if (!report.fired.empty() && fault.find("short") == std::string::npos &&
        (kLosingKinds.count(report.fired.front().kind) || allSyncsFail)) {
      const auto& fired = report.fired.front();
      if (r.status == 0) problem("a failed " + fired.kind + " ended in exit 0");
      if (fired.kind != "syncfs" && !Named(r.err, fired.path)) {
        problem("a failed " + fired.kind + " on " + fired.path + " is not reported for it");
      }
    }
    const TagResult clean = tag_.Run(args, Shim());
    for (std::size_t i = 0; i < samples_.size(); ++i) {
      const Bytes after = TempDir::Read(paths_[i]);
      if (!Finished(i, after)) {
        problems_.push_back(fault + ": after one clean run " + samples_[i].name +
                            " is not what a clean run gives (" + std::to_string(after.size()) +
                            " bytes against " + std::to_string(finished_[i][0].size()) +
                            "); clean run: exit " + std::to_string(clean.status) + ", " +
                            clean.err);
      }
    }
  }

  TempDir work_;
  TempDir scratch_;
  durability::TagProcess tag_{scratch_.Path()};
  std::vector<durability::Sample> samples_;
  std::vector<durability::StripSample> strips_;
  // What a clean run may leave of each file: tagged, or stripped.
  std::vector<std::vector<Bytes>> finished_;
  bool Finished(std::size_t i, const Bytes& now) const {
    return std::find(finished_[i].begin(), finished_[i].end(), now) != finished_[i].end();
  }
  std::vector<std::string> paths_;
  std::vector<std::string> problems_;
};

TEST_P(FaultSweep, NothingUntaggedPassesAndACleanRunFinishesEveryFile) {
  tag_.Run(Place(), Shim());
  const auto counts = durability::ShimReport::Read(scratch_ / "shim.out");
  ASSERT_TRUE(counts.complete) << "the shim reported no counts: is it loaded?";
  ASSERT_GT(counts.counts.at("pread") + counts.counts.at("read"), 0)
      << "the shim saw no reads of the files";

  int cases = 0;
  std::string calls;
  for (const auto& kind : kKinds) {
    const long n = counts.counts.at(kind);
    if (n > 0) calls += " " + kind + " " + std::to_string(n);
    for (long index = 1; index <= n; ++index) {
      for (const auto& type : FaultTypes(kind, samples_.size())) {
        RunCase(kind + ":" + std::to_string(index) + ":" + type);
        ++cases;
      }
    }
  }
  std::map<std::string, int> kinds;
  for (const auto& p : problems_) {
    for (const char* k : {"yet not reported", "ended in exit 0", "is not reported for it",
                          "after one clean run", "died", "nor stripped", "audio changed"}) {
      if (p.find(k) != std::string::npos) ++kinds[k];
    }
  }
  std::cout << "[ sweep    ] " << GetParam().name << ":" << calls << "; " << cases
            << " faulted runs, " << problems_.size() << " problems";
  for (const auto& [k, n] : kinds) std::cout << "; " << k << ": " << n;
  std::cout << "\n";
  // Files a clean run cannot finish first: they are the lost ones.
  std::stable_partition(problems_.begin(), problems_.end(), [](const std::string& p) {
    return p.find("after one clean run") != std::string::npos;
  });
  EXPECT_TRUE(problems_.empty()) << problems_.size() << " problems in " << cases
                                 << " faulted runs; the first:\n  " << [&] {
                                      std::string text;
                                      for (std::size_t i = 0; i < problems_.size() && i < 12; ++i)
                                        text += problems_[i] + "\n  ";
                                      return text;
                                    }();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FaultSweep,
    ::testing::Values(
        SweepSet{"Untagged", {"untagged"}}, SweepSet{"Retag", {"retag"}},
        SweepSet{"OddPadMissing", {"odd-pad-missing"}},
        SweepSet{"InterruptedWhole", {"interrupted-whole"}},
        SweepSet{"InterruptedCut", {"interrupted-cut"}},
        SweepSet{"ThreeFiles", {"untagged", "retag", "interrupted-whole"}},
        SweepSet{"SmplUntagged", {"untagged"}, true}, SweepSet{"SmplRetag", {"retag"}, true},
        SweepSet{"SmplInterruptedCut", {"interrupted-cut"}, true},
        SweepSet{"StripLast", {"tagged-last"}, false, true},
        SweepSet{"StripBothLast", {"both-last"}, true, true},
        SweepSet{"StripAcidBeforeSmpl", {"both-last"}, false, true},
        SweepSet{"StripInside", {"acid-inside"}, false, true},
        SweepSet{"StripApart", {"apart"}, true, true},
        SweepSet{"StripLeftovers", {"interrupted-strip", "interrupted-tag"}, true, true},
        SweepSet{"StripThreeFiles", {"tagged-last", "acid-inside", "both-last"}, true, true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
