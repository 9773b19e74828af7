// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files the durability tests tag, each with the file a clean tagging of
// it must give.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "durability/TagProcess.h"
#include "support/TempDir.h"
#include "support/WaveFixtures.h"

namespace durability {

using fixtures::Bytes;

// Every run tags loops of 4 beats, answering Yes to All; with `smpl`, the
// sampler chunk is written beside the acid chunk.
inline std::vector<std::string> TagArgs(bool smpl = false) {
  std::vector<std::string> args = {"--yes", "--loop", "4"};
  if (smpl) args.push_back("--smpl");
  return args;
}

struct Sample {
  std::string name;
  Bytes bytes;     // what lies on disk before the run
  Bytes untagged;  // the file a clean tagging starts from
};

inline Bytes OneShotBody() {
  Bytes body;
  fixtures::PutLe(body, 1);      // mode
  fixtures::PutLe(body, 60, 2);  // root
  fixtures::PutLe(body, 0x8000, 2);
  fixtures::PutLe(body, 0);
  fixtures::PutLe(body, 4);  // beats
  fixtures::PutLe(body, 4, 2);
  fixtures::PutLe(body, 4, 2);
  fixtures::PutLe(body, 0x42F00000);  // 120.0f
  return body;
}

inline std::vector<Sample> AllSamples() {
  using fixtures::Wave;
  const Bytes plain = Wave().Fmt(2, 44100, 16).Data(1000).Get();
  const Bytes chunk = fixtures::AcidChunk(OneShotBody());
  // The last chunk is odd-sized and the file ends without its pad byte.
  const Bytes oddNoPad = Wave().Fmt(1, 8000, 8).Chunk("data", Bytes(999, 0x5A), {}, false).Get();
  Bytes interrupted = plain;
  interrupted.insert(interrupted.end(), chunk.begin(), chunk.end());
  Bytes interruptedCut = plain;
  interruptedCut.insert(interruptedCut.end(), chunk.begin(), chunk.begin() + 19);
  return {
      {"untagged", plain, plain},
      {"retag", Wave().Fmt(2, 44100, 16).Chunk("acid", OneShotBody()).Data(1000).Get(), {}},
      {"odd-pad-missing", oddNoPad, oddNoPad},
      {"interrupted-whole", interrupted, plain},
      {"interrupted-cut", interruptedCut, plain},
  };
}

inline Sample SampleNamed(const std::string& name) {
  for (auto& s : AllSamples()) {
    if (s.name == name) return s;
  }
  ADD_FAILURE() << "no sample " << name;
  return {};
}

// The bytes of each sample after a clean tagging of the file it starts from,
// made once per test program by the program under test itself.
inline const Bytes& CleanlyTagged(const Sample& sample, bool smpl = false) {
  static std::map<std::string, Bytes> done;
  const std::string key = sample.name + (smpl ? "+smpl" : "");
  auto it = done.find(key);
  if (it != done.end()) return it->second;
  testing_support::TempDir dir;
  const Bytes& start = sample.untagged.empty() ? sample.bytes : sample.untagged;
  std::string path = dir.Write("clean.wav", start);
  auto args = TagArgs(smpl);
  args.push_back(path);
  TagResult r = TagProcess(dir.Path()).Run(args);
  Bytes tagged = testing_support::TempDir::Read(path);
  EXPECT_EQ(r.status, 0) << sample.name << ": " << r.err;
  // A loop's sampler chunk: 8 + 36 + one loop of 24.
  const std::size_t smplBytes = smpl ? 68 : 0;
  const std::size_t expected = sample.untagged.empty()
                                   ? start.size() + smplBytes
                                   : ((start.size() + 1) & ~std::size_t{1}) + 32 + smplBytes;
  EXPECT_EQ(tagged.size(), expected) << key;
  return done.emplace(key, tagged).first->second;
}

}  // namespace durability
