// SPDX-License-Identifier: GPL-3.0-or-later
// The library check: which tags disagree with their file.
#include "engine/Audit.h"

#include <gtest/gtest.h>

#include "engine/AcidMode.h"

namespace {

using engine::AuditCode;

// A 16-bit stereo 44100 Hz file of `seconds` with an acid chunk.
engine::WaveFacts Facts(double seconds, int32_t mode, int16_t midiBase, int32_t beats, float tempo,
                        uint32_t acidSize = 24) {
  engine::WaveFacts f;
  f.format = engine::FormatFacts{1, 2, 44100, 4, 16, 0};
  // The cast cuts to whole frames before the 4 bytes per frame are applied, so the data never ends
  // inside a frame: 2 s make 88,200 frames and 352,800 bytes.
  f.dataBytes = static_cast<uint64_t>(seconds * 44100) * 4;
  engine::AcidFacts acid;
  acid.size = acidSize;
  acid.settings.SetMode(mode);
  acid.settings.SetMidiBase(midiBase);
  acid.settings.SetLoopBeats(beats);
  acid.settings.SetTempo(tempo);
  f.acid = acid;
  return f;
}

// Keeps the order in which Audit reports, so a comparison with a list checks the order as well as
// the codes.
std::vector<AuditCode> Codes(const engine::WaveFacts& f) {
  std::vector<AuditCode> codes;
  for (const auto& p : engine::Audit(f)) codes.push_back(p.code);
  return codes;
}

TEST(Audit, EachRuleOnItsOwn) {
  using engine::kModeLoop;
  using engine::kModeLoopWithRoot;
  struct Case {
    const char* what;
    engine::WaveFacts facts;
    std::vector<AuditCode> codes;
  };
  // The length and the beats give the true tempo: 4 beats in 2 s are 60 * 4 / 2 = 120 BPM. The
  // out-of-range cases carry the tempo that matches their beats, so only the range rule speaks.
  // The one-shots show that beats are not judged outside loops, as 4 beats in 31 s would be under
  // 8 BPM. A disk-based root of 60 passes with its bit clear while 50 does not. The 20-byte chunk
  // has a wrong tempo too, yet only its size is reported.
  const std::vector<Case> cases = {
      {"a 2 s loop of 4 beats at 120", Facts(2, kModeLoop, 0, 4, 120.0f), {}},
      {"0.4 % off is within", Facts(2, kModeLoop, 0, 4, 120.48f), {}},
      {"0.6 % off is not", Facts(2, kModeLoop, 0, 4, 120.72f), {AuditCode::kLoopTempoOff}},
      {"a tempo from another length",
       Facts(2, kModeLoop, 0, 4, 140.0f),
       {AuditCode::kLoopTempoOff}},
      {"1 beat in 2 s: 30 BPM", Facts(2, kModeLoop, 0, 1, 30.0f), {AuditCode::kBeatsOutOfRange}},
      {"16 beats in 2 s: 480 BPM",
       Facts(2, kModeLoop, 0, 16, 480.0f),
       {AuditCode::kBeatsOutOfRange}},
      {"40 BPM exactly is inside", Facts(6, kModeLoop, 0, 4, 40.0f), {}},
      {"a one-shot of 31 s",
       Facts(31, engine::kModeOneShot, 0, 4, 120.0f),
       {AuditCode::kLongOneShot}},
      {"a one-shot of 30 s", Facts(30, engine::kModeOneShot, 0, 4, 120.0f), {}},
      {"a disk-based track of 5 minutes", Facts(300, engine::kModeDiskBased, 60, 4, 120.0f), {}},
      {"a loop root with its bit clear",
       Facts(2, kModeLoop, 64, 4, 120.0f),
       {AuditCode::kRootBitClear}},
      {"a disk-based root with its bit clear",
       Facts(300, engine::kModeDiskBased, 50, 4, 120.0f),
       {AuditCode::kRootBitClear}},
      {"a loop with its root bit set", Facts(2, kModeLoopWithRoot, 64, 4, 120.0f), {}},
      {"a 28-byte acid chunk", Facts(2, kModeLoop, 0, 4, 120.0f, 28), {AuditCode::kAcidSizeWrong}},
      {"a 20-byte acid chunk", Facts(2, kModeLoop, 0, 4, 140.0f, 20), {AuditCode::kAcidSizeWrong}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Codes(c.facts), c.codes);
  }
}

TEST(Audit, AcidAndSmplRootsCompareByNoteName) {
  // 68 and 32 both leave 8 when divided by 12, so they share a note name three octaves apart and
  // do not count as different. 33 leaves 9, which is A.
  auto f = Facts(2, engine::kModeLoopWithRoot, 68, 4, 120.0f);  // G#
  f.smpl = engine::SmplChunk{};
  f.smpl->midiUnityNote = 32;  // G#1
  EXPECT_EQ(Codes(f), std::vector<AuditCode>{});
  f.smpl->midiUnityNote = 33;
  const auto problems = engine::Audit(f);
  // Fatal, because the lines below index the first problem.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].code, AuditCode::kRootsDiffer);
  EXPECT_NE(problems[0].text.find("G#"), std::string::npos);
  EXPECT_NE(problems[0].text.find("A (MIDI 33)"), std::string::npos);
  // Without the root bit the acid chunk claims no root to compare.
  auto noRoot = Facts(2, engine::kModeLoop, 0, 4, 120.0f);
  // The smpl note is still 33 here, so only the clear root bit keeps the two from being compared.
  noRoot.smpl = f.smpl;
  EXPECT_EQ(Codes(noRoot), std::vector<AuditCode>{});
}

TEST(Audit, SeveralProblemsAtOnceAndNoneWithoutAnAcidChunk) {
  // 16 beats in 2 s make 480 BPM, which is both far from the stored 120 and above 300. The root 64
  // with its bit clear adds the third problem, and the expected list fixes their order.
  auto f = Facts(2, engine::kModeLoop, 64, 16, 120.0f, 24);
  EXPECT_EQ(Codes(f), (std::vector<AuditCode>{AuditCode::kLoopTempoOff, AuditCode::kBeatsOutOfRange,
                                              AuditCode::kRootBitClear}));
  f.acid.reset();
  EXPECT_TRUE(engine::Audit(f).empty());
  // A length that cannot be known checks no tempo.
  auto unknown = Facts(2, engine::kModeLoop, 0, 4, 999.0f);
  // Even 999 BPM passes without a data length, since there is nothing to work the true tempo out
  // from.
  unknown.dataBytes.reset();
  EXPECT_TRUE(engine::Audit(unknown).empty());
}

TEST(Audit, TheTextNamesTheNumbers) {
  const auto problems = engine::Audit(Facts(2, engine::kModeLoop, 0, 4, 140.0f));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].text, "loop tempo 140.000 BPM, but 4 beats in its length make 120.000 BPM");
  // One beat is said in the singular.
  const auto one = engine::Audit(Facts(2, engine::kModeLoop, 0, 1, 140.0f));
  // 1 beat in 2 s is 30 BPM, so the stored 140 is off and the beats are out of range as well; each
  // gets its own text.
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0].text, "loop tempo 140.000 BPM, but 1 beat in its length makes 30.000 BPM");
  EXPECT_EQ(one[1].text, "1 beat in its length makes 30.000 BPM, outside 40 to 300");
}

}  // namespace
