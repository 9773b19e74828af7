// SPDX-License-Identifier: GPL-3.0-or-later
// One fault at every file system call of a run, of every kind: no file that
// was not tagged is reported as tagged, a file said to be "as it was" is, and
// one clean run afterwards leaves every file exactly as a clean tagging does.
#include <functional>

#include "EngineTest.h"
#include "engine/TagBatch.h"
#include "support/FaultyFileIo.h"

namespace {

using engine::clsAcidSettings;
using fixtures::AcidChunk;
using fixtures::Bytes;
using fixtures::Wave;
using testing_support::Call;
using testing_support::Fault;
using testing_support::FaultyFileIo;

// The first argument is a copy, so the caller's bytes stay as they are.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

clsAcidSettings Settings(int32_t mode) {
  clsAcidSettings s;
  s.SetMode(mode);
  return s;
}

// The files a run meets, named after their quirk.
const std::map<std::string, Bytes>& Originals() {
  static const std::map<std::string, Bytes> files = [] {
    const auto oldChunk = AcidChunk(Settings(25).Contents());
    std::map<std::string, Bytes> m;
    m["plain"] = fixtures::Plain1044();
    // The first three bytes of an append of ours that a crash cut short.
    m["three-bytes-after-form"] = Concat(fixtures::Plain1044(), Bytes{'a', 'c', 'i'});
    m["pad-missing"] =
        Wave().Fmt(2, 44100, 16).Data(1000).Chunk("note", Bytes(5, 1), {}, false).Get();
    m["tagged"] = Concat(fixtures::Plain1044(), oldChunk);
    m["tagged"][4] = 0x2C;  // form size 1068: the chunk is inside the form
    m["interrupted"] =
        Concat(fixtures::Plain1044(), Bytes(oldChunk.begin(), oldChunk.begin() + 20));
    return m;
  }();
  return files;
}

// Tags `paths` in order the way the programs do: each file its own record of
// a loop (the tempo is read from the file), questions answered Yes to All.
using Runner =
    std::function<std::vector<engine::Outcome>(const std::vector<std::string>&, platform::FileIo&)>;

std::vector<engine::Outcome> OneByOne(const std::vector<std::string>& paths, platform::FileIo& io) {
  testing_support::RecordingPrompter prompter(std::make_shared<testing_support::UiLog>());
  // The two states live outside the loop and carry over from file to file, as in one session of a
  // program.
  int32_t ro = engine::kStateYesToAll, rt = engine::kStateYesToAll;
  std::vector<engine::Outcome> outcomes;
  for (const auto& path : paths) {
    auto s = Settings(22);
    outcomes.push_back(engine::AcidizeFile(path, s, ro, rt, prompter, io));
  }
  return outcomes;
}

std::vector<engine::Outcome> InBatch(const std::vector<std::string>& paths, platform::FileIo& io) {
  testing_support::RecordingPrompter prompter(std::make_shared<testing_support::UiLog>());
  std::vector<engine::Outcome> outcomes;
  engine::TagBatch batch(
      prompter,
      [&](std::size_t index, const std::string&, const engine::Outcome& outcome) {
        // Each index must equal the number of outcomes so far. That rules out gaps and swaps, so
        // the sweep may match outcomes to paths by position.
        EXPECT_EQ(index, outcomes.size());
        outcomes.push_back(outcome);
      },
      engine::kStateYesToAll, engine::kStateYesToAll, io);
  for (const auto& path : paths) {
    auto s = Settings(22);
    batch.Add(path, s);
  }
  // Files may still be pending here; without Finish their outcomes would be missing from the
  // result.
  batch.Finish();
  return outcomes;
}

class FaultSweep : public ::testing::TestWithParam<std::vector<std::string>> {
 protected:
  // The number in front keeps names apart even if a sample occurs twice. Laying the same names
  // again puts the original bytes back under the same paths.
  std::vector<std::string> Lay(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < names.size(); ++i) {
      paths.push_back(
          dir.Write(std::to_string(i) + "-" + names[i] + ".wav", Originals().at(names[i])));
    }
    return paths;
  }
  static std::vector<Bytes> ReadAll(const std::vector<std::string>& paths) {
    std::vector<Bytes> out;
    for (const auto& p : paths) out.push_back(testing_support::TempDir::Read(p));
    return out;
  }
  void Sweep(const Runner& run);

  testing_support::TempDir dir;
};

void FaultSweep::Sweep(const Runner& run) {
  const auto& names = GetParam();
  std::vector<Bytes> originals;
  for (const auto& n : names) originals.push_back(Originals().at(n));

  FaultyFileIo counting;
  auto paths = Lay(names);
  for (const auto& o : run(paths, counting)) ASSERT_TRUE(o.Tagged()) << o.reason;
  const auto clean = ReadAll(paths);

  std::vector<Fault> modes;
  for (Call call :
       {Call::Pread, Call::Pwrite, Call::Fdatasync, Call::Syncfs, Call::Ftruncate, Call::Close}) {
    // Nothing truncates in a clean run: the failing ftruncate follows a fault below.
    for (int at = 1; at <= counting.Count(call); ++at) {
      modes.push_back({call, at, EIO});
      modes.push_back({call, at, ENOSPC});
      modes.push_back({call, at, EIO, true});
      modes.push_back({call, at, EIO, false, true});
      modes.push_back({call, at, EIO, false, false, true});
    }
  }
  // A re-tag reads, writes and syncs once each, and closes: 20 ways to fail.
  ASSERT_GE(modes.size(), 20u);
  for (const Fault& fault : modes) {
    SCOPED_TRACE(fault.Describe());
    paths = Lay(names);
    FaultyFileIo io(fault);
    const auto outcomes = run(paths, io);
    ASSERT_EQ(outcomes.size(), paths.size());
    const auto after = ReadAll(paths);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(names[i] + ": " + outcomes[i].reason);
      if (outcomes[i].Tagged()) {
        EXPECT_EQ(after[i], clean[i]);
      }
      if (outcomes[i].reason.find("the file is as it was") != std::string::npos) {
        EXPECT_EQ(after[i], originals[i]);
      }
    }
    FaultyFileIo healthy;
    const auto again = run(paths, healthy);
    EXPECT_EQ(ReadAll(paths), clean);
    for (const auto& o : again) EXPECT_TRUE(o.Tagged()) << o.reason;
  }
}

TEST_P(FaultSweep, FileByFile) {
  Sweep(OneByOne);
}

TEST_P(FaultSweep, InOneBatch) {
  Sweep(InBatch);
}

// The last set mixes three kinds of file, so a fault in one also shows what happens to its
// neighbours in the batch.
INSTANTIATE_TEST_SUITE_P(
    Runs, FaultSweep,
    ::testing::Values(std::vector<std::string>{"plain"},
                      std::vector<std::string>{"three-bytes-after-form"},
                      std::vector<std::string>{"pad-missing"}, std::vector<std::string>{"tagged"},
                      std::vector<std::string>{"interrupted"},
                      std::vector<std::string>{"plain", "three-bytes-after-form", "tagged"}),
    [](const auto& test) {
      std::string name;
      for (const auto& n : test.param) {
        // Test names may hold only letters, digits and underscores, so "pad-missing" becomes
        // "pad_missing_". The cast is needed because isalnum is undefined for negative char
        // values.
        for (char c : n) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        name += "_";
      }
      return name;
    });

}  // namespace
