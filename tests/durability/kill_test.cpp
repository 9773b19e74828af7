// SPDX-License-Identifier: GPL-3.0-or-later
// quorvane-tag killed with SIGKILL at random moments of a batch; one run
// afterwards must finish every file. A strip's files must also be found as
// they were or wholly stripped after every kill.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "durability/Samples.h"
#include "durability/StripSamples.h"
#include "durability/TagProcess.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

// Each test gives file i the sample at i modulo the number of samples, so the three samples of the
// first test get 100 files each.
constexpr int kFiles = 300;
constexpr int kKills = 5;

// A fixed seed is read as decimal, and text that is no number gives 0. The seed repeats the drawn
// delays only as far as the measured run time is the same, since that time sets their range.
uint64_t Seed() {
  if (const char* fixed = std::getenv("QUORVANE_KILL_SEED"))
    return std::strtoull(fixed, nullptr, 10);
  return std::random_device{}();
}

// kFiles files, the samples in turn, written into `work` (whose paths are
// returned) and alike into `timing`.
template <class Sample>
std::vector<std::string> WriteFiles(const std::vector<Sample>& samples, TempDir& work,
                                    TempDir& timing) {
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    // The tests find the expected content of file i by this same modulo, so the two must change
    // together: of three samples, file 4 holds sample 1.
    const auto& s = samples[static_cast<std::size_t>(i) % samples.size()];
    char name[64];
    // The index in front keeps the names distinct although the samples repeat.
    std::snprintf(name, sizeof name, "f%03d-%s.wav", i, s.name.c_str());
    paths.push_back(work.Write(name, s.bytes));
    timing.Write(name, s.bytes);
  }
  return paths;
}

// How long one whole run of `args` over `folder` takes.
void TimeWholeRun(durability::TagProcess& tag, std::vector<std::string> args,
                  const std::string& folder, std::chrono::microseconds& took) {
  // `args` is a copy, so the caller's list stays without this folder and can take the work folder
  // next.
  args.push_back(folder);
  const auto start = std::chrono::steady_clock::now();
  // A fatal assertion can only return from a void function, which is why the time goes out through
  // `took`. The callers wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a time
  // of zero.
  ASSERT_EQ(tag.Run(args).status, 0);
  took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

// Five killed runs work on the same folder one after another, each starting from what the last one
// left. Only after the final, undisturbed run are the files compared byte for byte with a clean
// tagging.
TEST(KillTest, OneRunAfterRandomKillsFinishesEveryFile) {
  const uint64_t seed = Seed();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (QUORVANE_KILL_SEED=" + std::to_string(seed) +
               " repeats it)");
  std::mt19937_64 random(seed);

  // Only files a clean run tags from scratch: whatever the re-run cannot
  // finish was left so by a kill.
  std::vector<durability::Sample> samples;
  for (const char* name : {"untagged", "retag", "odd-pad-missing"}) {
    samples.push_back(durability::SampleNamed(name));
  }
  // Runs parallel to `samples`, so one index picks both. It keeps addresses, so what CleanlyTagged
  // refers to must live until the comparison at the end.
  std::vector<const durability::Bytes*> tagged;
  for (const auto& s : samples) tagged.push_back(&durability::CleanlyTagged(s));
  // The timed run works on its own copies; over `work` it would leave the killed runs nothing
  // fresh to tag.
  TempDir work, timing, scratch;
  const std::vector<std::string> paths = WriteFiles(samples, work, timing);
  durability::TagProcess tag(scratch.Path());
  auto args = durability::TagArgs();

  // Kills land anywhere within the time a whole run takes.
  std::chrono::microseconds wholeRun{};
  ASSERT_NO_FATAL_FAILURE(TimeWholeRun(tag, args, timing.Path(), wholeRun));

  args.push_back(work.Path());
  int landed = 0;
  // Stopping at four fifths makes it likelier that the run is still going when the signal comes: a
  // whole run of 1,000,000 microseconds gives delays from 0 to 800,000.
  std::uniform_int_distribution<long> moment(0, wholeRun.count() * 4 / 5);
  for (int k = 0; k < kKills; ++k) {
    const pid_t pid = tag.Start(args);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(pid, SIGKILL);
    // A run ended by the signal shows as 128 + 9 = 137. One that ended before the signal keeps its
    // own status and is not counted; `landed` is only printed, so a run with few hits still
    // passes.
    if (tag.Finish(pid).status == 128 + SIGKILL) ++landed;
  }

  const auto rerun = tag.Run(args);
  EXPECT_EQ(rerun.status, 0) << rerun.err;
  int unfinished = 0;
  std::string first;
  for (int i = 0; i < kFiles; ++i) {
    const auto& expected = *tagged[static_cast<std::size_t>(i) % samples.size()];
    if (TempDir::Read(paths[static_cast<std::size_t>(i)]) != expected) {
      // The count goes on past ten, but only the first ten paths go into the message.
      if (++unfinished <= 10) first += "\n  " + paths[static_cast<std::size_t>(i)];
    }
  }
  std::cout << "[ kills    ] " << kFiles << " files, whole run " << wholeRun.count() / 1000
            << " ms, " << landed << " of " << kKills << " kills landed, " << unfinished
            << " files not finished by the re-run\n";
  EXPECT_EQ(unfinished, 0) << "not finished by one clean re-run:" << first;
}

TEST(KillTest, AStripKilledAtRandomLeavesEveryFileAsItWasOrStrippedAndOneRunFinishesIt) {
  const uint64_t seed = Seed();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (QUORVANE_KILL_SEED=" + std::to_string(seed) +
               " repeats it)");
  std::mt19937_64 random(seed);
  const auto samples = durability::StripSamples(true);
  TempDir work, timing, scratch;
  const std::vector<std::string> paths = WriteFiles(samples, work, timing);
  // The return type is spelled out because plain `auto` would return a copy of the sample at each
  // call.
  const auto sampleOf = [&](int i) -> const durability::StripSample& {
    return samples[static_cast<std::size_t>(i) % samples.size()];
  };
  durability::TagProcess tag(scratch.Path());
  auto args = durability::StripArgs(true);
  std::chrono::microseconds wholeRun{};
  ASSERT_NO_FATAL_FAILURE(TimeWholeRun(tag, args, timing.Path(), wholeRun));

  args.push_back(work.Path());
  int landed = 0;
  std::uniform_int_distribution<long> moment(0, wholeRun.count() * 4 / 5);
  std::string wrong;
  int wrongCount = 0;
  for (int k = 0; k < kKills; ++k) {
    const pid_t pid = tag.Start(args);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(pid, SIGKILL);
    if (tag.Finish(pid).status == 128 + SIGKILL) ++landed;
    // All files are judged before the next run starts, since that run could finish a half-stripped
    // file and so hide it.
    for (int i = 0; i < kFiles; ++i) {
      const std::string judged = durability::StripJudgement(
          TempDir::Read(paths[static_cast<std::size_t>(i)]), sampleOf(i), true);
      // An empty judgement means the file is acceptable. A file that stays wrong counts again
      // after each kill, so the count can exceed the number of files.
      if (!judged.empty() && ++wrongCount <= 10) {
        wrong += "\n  after kill " + std::to_string(k) + ": " + paths[static_cast<std::size_t>(i)] +
                 " is " + judged;
      }
    }
  }
  EXPECT_EQ(wrongCount, 0) << wrong;

  // Files stripped before have nothing left to remove; nothing else may be said.
  const auto rerun = tag.Run(args);
  std::istringstream lines(rerun.err);
  for (std::string line; std::getline(lines, line);) {
    // Searching backwards from position 0 can only match at the start of the line, so this is a
    // prefix test.
    if (line.rfind("Operation completed.", 0) == 0) continue;
    EXPECT_NE(line.find(": has no acid or smpl chunk to remove"), std::string::npos) << line;
  }
  int unfinished = 0;
  std::string first;
  for (int i = 0; i < kFiles; ++i) {
    // More than one result can count as finished, so the file has to equal any one of them.
    const auto finishes = durability::StripFinishes(sampleOf(i), true);
    const auto now = TempDir::Read(paths[static_cast<std::size_t>(i)]);
    if (std::find(finishes.begin(), finishes.end(), now) == finishes.end()) {
      if (++unfinished <= 10) first += "\n  " + paths[static_cast<std::size_t>(i)];
    }
  }
  std::cout << "[ kills    ] strip: " << kFiles << " files, whole run " << wholeRun.count() / 1000
            << " ms, " << landed << " of " << kKills << " kills landed, " << unfinished
            << " files not finished by the re-run\n";
  EXPECT_EQ(unfinished, 0) << "not finished by one clean re-run:" << first;
}

}  // namespace
