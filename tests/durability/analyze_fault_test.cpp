// SPDX-License-Identifier: GPL-3.0-or-later
// quorvane-tag --analyze on a file that is deleted, fails or is cut short
// while it is analysed: no record of it is printed in part, the next file's record comes out
// whole, and the failure is named in plain words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "durability/ShimReport.h"
#include "durability/TagProcess.h"
#include "support/TempDir.h"
#include "support/WaveFixtures.h"

namespace {

using durability::ShimSettings;
using durability::TagResult;
using testing_support::TempDir;

// Two seconds of silence: its name gives the beats, so the loop chunk's tempo
// is read from the file again after its sound.
fixtures::Bytes Loop() {
  return fixtures::Wave().Fmt(1, 8000, 16).Data(32000, 0).Get();
}

class AnalyzeFault : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    broken_ = dir_.Write("watched/loop 120bpm.wav", Loop());
    next_ = dir_.Write("clean/next 120bpm.wav", Loop());
  }

  std::vector<std::string> Args(std::vector<std::string> paths) const {
    std::vector<std::string> args = {"--analyze", "--format", GetParam()};
    args.insert(args.end(), paths.begin(), paths.end());
    return args;
  }

  // Only the file under watched/ meets the shim's faults.
  ShimSettings Shim(const std::string& fault = "") const {
    return {dir_ / "watched", dir_ / "shim.out", fault, "", true};
  }

  TempDir dir_;
  durability::TagProcess tag_{dir_.Path()};
  std::string broken_, next_;
};

TEST_P(AnalyzeFault, AFileThatFailsWhileReadPrintsNoPartOfARecord) {
  const std::string format = GetParam();
  // What the next file alone prints, and how many reads the broken one takes
  // when nothing fails.
  const TagResult alone = tag_.Run(Args({next_}));
  ASSERT_EQ(alone.status, 0) << alone.err;
  const TagResult clean = tag_.Run(Args({broken_, next_}), Shim());
  ASSERT_EQ(clean.status, 0) << clean.err;
  const auto counts = durability::ShimReport::Read(dir_ / "shim.out").counts;
  const long reads = counts.at("read"), preads = counts.at("pread");
  ASSERT_GT(reads, 6);   // the header, then a few blocks of sound
  ASSERT_GT(preads, 1);  // the tagger's look, then the loop's tempo

  std::string header, nextRecord = alone.out;
  if (format == "csv") {
    header = alone.out.substr(0, alone.out.find('\n') + 1);
    nextRecord = alone.out.substr(header.size());
  }
  struct Case {
    std::string fault;
    std::string words;
  };
  const std::string eio = "Input/output error", cut = "the file was cut short while it was read",
                    gone = "cannot be opened: No such file or directory";
  const std::string inSound = std::to_string(reads - 2), lastBlock = std::to_string(reads);
  const std::vector<Case> cases = {
      {"read:2:eio", eio},  // in the header
      {"read:" + inSound + ":eio", eio},
      {"read:" + lastBlock + ":eio", eio},
      {"read:2:cut", cut},
      {"read:" + inSound + ":cut", cut},
      {"open:1:gone", gone},                              // deleted before its sound is read
      {"open:2:gone", gone},                              // deleted after
      {"pread:1:eio", eio},                               // the tagger's look
      {"pread:1:cut", cut},                               // cut short before that look
      {"pread:" + std::to_string(preads) + ":eio", eio},  // the loop's tempo
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    dir_.Write("watched/loop 120bpm.wav", Loop());  // whole again after a cut
    const TagResult r = tag_.Run(Args({broken_, next_}), Shim(c.fault));
    ASSERT_EQ(durability::ShimReport::Read(dir_ / "shim.out").fired.size(), 1u);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("quorvane-tag: " + broken_ + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
    if (format == "json") {
      // The failure is a record of its own, on its own line.
      const std::string failed = r.out.substr(0, r.out.find('\n') + 1);
      EXPECT_EQ(failed.rfind("{\"path\": \"" + broken_ + "\", \"error\": \"", 0), 0u) << r.out;
      EXPECT_NE(failed.find(c.words), std::string::npos) << failed;
      EXPECT_EQ(r.out.substr(failed.size()), nextRecord);
    } else {
      EXPECT_EQ(r.out, header + nextRecord);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, AnalyzeFault, ::testing::Values("text", "csv", "json"),
                         [](const auto& format) { return std::string(format.param); });

}  // namespace
