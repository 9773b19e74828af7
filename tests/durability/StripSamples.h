// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files the durability tests strip, the file a clean strip of each must
// give, and the judge of what a file may be found as after a fault, a kill
// or a power cut: as it was, or wholly stripped.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "durability/Samples.h"
#include "durability/TagProcess.h"
#include "support/TempDir.h"
#include "support/WaveFixtures.h"

namespace durability {

// Every strip run answers Yes to All; with `smpl`, the sampler chunk goes too.
inline std::vector<std::string> StripArgs(bool smpl) {
  std::vector<std::string> args = {"--yes", "--strip"};
  if (smpl) args.push_back("--smpl");
  return args;
}

struct StripSample {
  std::string name;
  Bytes bytes;  // what lies on disk before the run
  // States between "as it was" and "stripped" that cannot be avoided: two
  // chunks renamed far apart, by two writes.
  std::vector<Bytes> partly;
};

inline Bytes SmplBody() {
  Bytes body(36, 0);
  body[8] = 0x94;  // sample period 22676 ns
  body[9] = 0x58;
  body[12] = 64;  // unity note
  return body;
}

inline Bytes Renamed(Bytes file, std::size_t at) {
  std::memcpy(file.data() + at, "JUNK", 4);
  return file;
}

// The samples of a strip run with or without --smpl.
inline std::vector<StripSample> StripSamples(bool smpl) {
  using fixtures::Wave;
  const Bytes acid = OneShotBody();
  const Bytes last = Wave().Fmt(2, 44100, 16).Data(1000).Chunk("acid", acid).Get();
  const Bytes bothLast =
      Wave().Fmt(2, 44100, 16).Data(1000).Chunk("acid", acid).Chunk("smpl", SmplBody()).Get();
  // The acid chunk at 36, the sampler chunk at 1076: two blocks apart.
  const Bytes apart =
      Wave().Fmt(2, 44100, 16).Chunk("acid", acid).Data(1000).Chunk("smpl", SmplBody()).Get();
  // A strip cut short between its size and its cut: the form ends at 1044.
  Bytes interruptedStrip = bothLast;
  interruptedStrip[4] = 0x0C;  // 1036
  interruptedStrip[5] = 0x04;
  const Bytes plain = fixtures::Plain1044();
  Bytes interruptedTag = plain;
  const Bytes chunk = fixtures::AcidChunk(acid);
  interruptedTag.insert(interruptedTag.end(), chunk.begin(), chunk.begin() + 19);
  std::vector<StripSample> samples = {
      {"tagged-last", last, {}},
      {"both-last", bothLast, {}},
      {"acid-inside", Wave().Fmt(2, 44100, 16).Chunk("acid", acid).Data(1000).Get(), {}},
      {"apart", apart, {}},
      {"interrupted-strip", interruptedStrip, {}},
      {"interrupted-tag", interruptedTag, {}},
  };
  if (smpl) samples[3].partly = {Renamed(apart, 36), Renamed(apart, 1076)};
  return samples;
}

inline StripSample StripSampleNamed(const std::string& name, bool smpl) {
  for (auto& s : StripSamples(smpl)) {
    if (s.name == name) return s;
  }
  ADD_FAILURE() << "no strip sample " << name;
  return {};
}

// The body of the first data chunk: the audio.
inline Bytes AudioOf(const Bytes& file) {
  for (std::size_t at = 12; at + 8 <= file.size();) {
    const uint32_t size = fixtures::GetLe32(file, at + 4);
    if (std::memcmp(file.data() + at, "data", 4) == 0) {
      return Bytes(
          file.begin() + static_cast<long>(at + 8),
          file.begin() + static_cast<long>(std::min<std::size_t>(file.size(), at + 8 + size)));
    }
    at += 8 + size + (size & 1u);
  }
  return {};
}

// The bytes of `bytes` after a clean strip, made once per test program by
// the program under test itself. Its audio is the same.
inline const Bytes& CleanlyStrippedBytes(const Bytes& bytes, bool smpl) {
  static std::map<std::pair<Bytes, bool>, Bytes> done;
  auto it = done.find({bytes, smpl});
  if (it != done.end()) return it->second;
  testing_support::TempDir dir;
  std::string path = dir.Write("clean.wav", bytes);
  auto args = StripArgs(smpl);
  args.push_back(path);
  const TagResult r = TagProcess(dir.Path()).Run(args);
  EXPECT_EQ(r.status, 0) << r.err;
  Bytes stripped = testing_support::TempDir::Read(path);
  EXPECT_NE(stripped, bytes);
  EXPECT_EQ(fixtures::GetLe32(stripped, 4) + 8, stripped.size());
  EXPECT_EQ(AudioOf(stripped), AudioOf(bytes));
  return done.emplace(std::make_pair(bytes, smpl), stripped).first->second;
}

inline const Bytes& CleanlyStripped(const StripSample& sample, bool smpl) {
  return CleanlyStrippedBytes(sample.bytes, smpl);
}

// What one clean run may leave: the clean strip, or the clean strip of a
// state between (the chunk renamed first stays JUNK, the other may be cut).
inline std::vector<Bytes> StripFinishes(const StripSample& sample, bool smpl) {
  std::vector<Bytes> finishes = {CleanlyStripped(sample, smpl)};
  for (const auto& p : sample.partly) finishes.push_back(CleanlyStrippedBytes(p, smpl));
  return finishes;
}

// What `now` is against the sample: "" when it is as it was, wholly stripped
// (the clean strip's bytes, followed only by the tag's chunks after the form,
// which the next run cuts; a reader that stops at the form's end sees the
// clean strip, one that reads on, like libsndfile, the old tag), or one of
// the unavoidable states between; else what is wrong.
inline std::string StripJudgement(const Bytes& now, const StripSample& sample, bool smpl) {
  if (now == sample.bytes) return {};
  for (const auto& p : sample.partly) {
    if (now == p) return {};
  }
  const Bytes& stripped = CleanlyStripped(sample, smpl);
  if (now.size() >= stripped.size() && std::equal(stripped.begin(), stripped.end(), now.begin())) {
    return {};
  }
  if (AudioOf(now) != AudioOf(sample.bytes)) return "its audio changed";
  return "neither as it was nor stripped (" + std::to_string(now.size()) + " bytes, form size " +
         std::to_string(now.size() >= 8 ? fixtures::GetLe32(now, 4) : 0) + ")";
}

}  // namespace durability
