// SPDX-License-Identifier: GPL-3.0-or-later
// A file that another program cuts short while quorvane-tag reads its chunks
// is named as cut short, not as "not a WAVE file" or "data follows the WAVE
// form", counts as failed, and gets no byte written.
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

// Tagged already, with a chunk long enough that the walk reads a second
// block: its chunk after the JUNK starts at byte 6044.
fixtures::Bytes TaggedWithLongJunk() {
  return fixtures::Wave()
      .Fmt(1, 8000, 16)
      .Chunk("JUNK", fixtures::Bytes(6000, 0))
      .Data(1000)
      .Chunk("acid", fixtures::Bytes(24, 0))
      .Get();
}

TEST(CutShortWhileRead, IsNamedAsSuchFailsAndWritesNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string fault;
    std::size_t cutAt;  // where the cut leaves the file
  };
  const std::vector<Case> cases = {
      {{"--loop", "4", "--yes"}, "pread:1:cut", 0},     // before the first block
      {{"--loop", "4", "--yes"}, "pread:2:cut", 6044},  // in the walk
      {{"--strip", "--yes"}, "pread:2:cut", 6044},
      {{"--show"}, "pread:1:cut", 0},
      {{"--audit"}, "pread:2:cut", 6044},
  };
  const fixtures::Bytes original = TaggedWithLongJunk();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.fault);
    TempDir dir;
    const std::string path = dir.Write("watched/loop.wav", original);
    const durability::TagProcess tag(dir.Path());
    std::vector<std::string> args = c.args;
    args.push_back(path);
    const TagResult r =
        tag.Run(args, ShimSettings{dir / "watched", dir / "shim.out", c.fault, "", false});
    const auto shim = durability::ShimReport::Read(dir / "shim.out");
    ASSERT_EQ(shim.fired.size(), 1u) << r.err;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("quorvane-tag: " + path + ": the file was cut short while it was read"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("not a WAVE file"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("data follows"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("0 failed"), std::string::npos) << r.err;
    EXPECT_EQ(shim.counts.at("pwrite"), 0);
    EXPECT_EQ(TempDir::Read(path),
              fixtures::Bytes(original.begin(), original.begin() + static_cast<long>(c.cutAt)));
  }
}

}  // namespace
