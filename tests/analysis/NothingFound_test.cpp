// SPDX-License-Identifier: GPL-3.0-or-later
// Silence, noise, drums for a root, held notes for beats and files too
// short: nothing is found, never a guess.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "analysis/Analyze.h"
#include "support/TempDir.h"
#include "tests/analysis/SyntheticAudio.h"

namespace {

using analysis::AnalyzeFile;
using analysis::Request;
using analysis::Source;

// The request is part of the case because some sounds do hold one of the values: the drum loop is
// asked only for its root, the long held note only for beats and tempo.
struct QuietCase {
  const char* what;
  synthetic::Audio audio;
  Request request;
};

// Half a beat of a 120 BPM drum loop.
synthetic::Audio ShortLoop() {
  synthetic::Audio loop = synthetic::DrumLoop(120, 1, 0, 22050, 3);
  // One bar is four beats, or 2 s at 120 BPM, so an eighth of it is 0.25 s.
  loop.samples.resize(loop.samples.size() / 8);
  return loop;
}

TEST(NothingFound, FromSoundsThatHoldNoSuchValue) {
  const QuietCase cases[] = {
      {"silence", synthetic::Silence(4.0, 22050), {.beats = true, .root = true, .tempo = true}},
      {"white noise",
       synthetic::WhiteNoise(4.0, 22050, 7),
       {.beats = true, .root = true, .tempo = true}},
      {"four bars' length of white noise",
       synthetic::WhiteNoise(8.0, 22050, 3),
       {.beats = true, .tempo = true}},
      {"a drum loop has no root", synthetic::DrumLoop(120, 2, 0, 22050, 3), {.root = true}},
      {"a cymbal's modes make no note", synthetic::MetalHit(2.0, 22050, 5), {.root = true}},
      {"nor another cymbal's", synthetic::MetalHit(2.0, 44100, 11), {.root = true}},
      {"a held note has no beat",
       synthetic::HeldNote(57, 3.0, 1, 22050),
       {.beats = true, .tempo = true}},
      {"one chord held throughout has no beat",
       synthetic::SwellingChords(100, 2, 4, true, 22050),
       {.beats = true, .tempo = true}},
      {"a cymbal dying away through its length has no beat",
       synthetic::MetalHit(2.0, 22050, 5),
       {.beats = true, .tempo = true}},
      {"a cymbal's ring swelling again off any beat has no beat",
       synthetic::ShimmeringCymbal(2.0, 22050, 5),
       {.beats = true}},
      {"too short for a beat", ShortLoop(), {.beats = true, .tempo = true}},
      {"too short for a note",
       synthetic::HeldNote(69, 0.05, 1, 22050),
       {.beats = true, .root = true}},
  };
  testing_support::TempDir dir;
  int i = 0;
  for (const QuietCase& c : cases) {
    const std::string path = dir / ("quiet_n" + std::to_string(i++) + ".wav");
    synthetic::WriteWave(path, c.audio);
    const auto found = AnalyzeFile(path, c.request);
    EXPECT_FALSE(found.beats.value) << c.what << ": beats " << *found.beats.value;
    EXPECT_FALSE(found.root.value) << c.what << ": root " << *found.root.value;
    EXPECT_FALSE(found.tempo.value) << c.what << ": tempo " << *found.tempo.value;
    EXPECT_EQ(found.beats.source, Source::kNothing) << c.what;
  }
}

// Noise lands on some beat grid by chance, never twice alike: whatever its
// length, it is no sure loop.
TEST(NothingFound, NoiseIsNeverASureLoop) {
  testing_support::TempDir dir;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    for (double seconds : {2.0, 3.0}) {
      const std::string path = dir / ("noise_n" + std::to_string(seed) + ".wav");
      synthetic::WriteWave(path, synthetic::WhiteNoise(seconds, 22050, seed));
      const auto found = AnalyzeFile(path, {.beats = true});
      EXPECT_TRUE(!found.beats.value || found.beats.Unsure())
          << seconds << " s of noise, seed " << seed << ": " << *found.beats.value << " beats at "
          << found.beats.confidence;
    }
  }
}

// Nor does a name make it one: noise landing on the named grid by chance
// is no agreement with the name's level.
TEST(NothingFound, NoiseAgreeingWithANamedTempoIsNoSureLevel) {
  testing_support::TempDir dir;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    for (double bpm : {136.0, 148.0}) {
      const std::string path =
          dir / ("Noise " + std::to_string(static_cast<int>(bpm)) + " BPM.wav");
      synthetic::WriteWave(path, synthetic::WhiteNoise(8 * 60.0 / bpm, 22050, seed));
      const auto found = AnalyzeFile(path, {.beats = true});
      EXPECT_TRUE(!found.beats.value || found.beats.Unsure())
          << "noise named " << bpm << " BPM, seed " << seed << ": " << *found.beats.value
          << " beats at " << found.beats.confidence;
    }
  }
}

TEST(NothingFound, ANamedTempoThatDoesNotFitLeavesTheBeatsToTheSound) {
  testing_support::TempDir dir;
  // Two bars at 120 named 100bpm: 6.67 beats does not fit; the sound says 8.
  const std::string path = dir / "Groove 100bpm.wav";
  synthetic::WriteWave(path, synthetic::DrumLoop(120, 2, 0, 22050, 11));
  const auto found = AnalyzeFile(path, {.beats = true});
  // The named tempo is still reported although it was not used for the beats. The nearest whole
  // count, 7, is about 5 % away from 6.67.
  EXPECT_EQ(found.namedTempo, 100.0);
  EXPECT_EQ(found.beats.value, 8);
  EXPECT_EQ(found.beats.source, Source::kSound);
}

// The same chord struck on every beat and nothing between: as well half
// notes at twice the tempo. A guess, not a sure count, unless both the half
// and the double are tempos few loops have.
TEST(NothingFound, EvenStrikesOnlyOnTheBeatsLeaveTheirLevelOpen) {
  testing_support::TempDir dir;
  for (const auto& [bpm, sure] : {std::pair{87.0, false}, std::pair{100.0, true}}) {
    const int rate = 22050;
    const auto beat = static_cast<std::size_t>(60.0 / bpm * rate);
    synthetic::Audio loop = synthetic::Silence(static_cast<double>(8 * beat) / rate, rate);
    const synthetic::Audio chord = synthetic::HeldNote(60, 60.0 / bpm * 0.9, 1, rate);
    for (std::size_t b = 0; b < 8; ++b) {
      for (std::size_t i = 0; i < chord.samples.size(); ++i)
        loop.samples[b * beat + i] += chord.samples[i];
    }
    const std::string path = dir / "strikes_n001.wav";
    synthetic::WriteWave(path, loop);
    const auto found = AnalyzeFile(path, {.beats = true, .tempo = true});
    ASSERT_EQ(found.beats.value, 8) << bpm;
    EXPECT_EQ(!found.beats.Unsure(), sure) << bpm << ": " << found.beats.confidence;
    EXPECT_EQ(!found.tempo.Unsure(), sure) << bpm;
  }
}

// Notes that swell in and run legato put fewer onsets on the grid than a
// loop's: the count is still a guess a person can confirm, never nothing
// and never sure.
TEST(NothingFound, ALegatoLeadOfSoftNotesGetsAnUnsureCount) {
  testing_support::TempDir dir;
  for (double bpm : {96.0, 110.0}) {
    const std::string path = dir / "soft lead.wav";
    synthetic::WriteWave(path, synthetic::SoftLead(bpm, 0.1, 22050));
    const auto found = AnalyzeFile(path, {.beats = true, .tempo = true});
    EXPECT_EQ(found.beats.value, 8) << bpm;
    EXPECT_EQ(found.beats.source, Source::kSound) << bpm;
    EXPECT_TRUE(found.beats.Unsure()) << bpm;
    EXPECT_TRUE(found.beats.runnerUp) << bpm;
    EXPECT_TRUE(found.tempo.Unsure()) << bpm;
  }
}

TEST(NothingFound, ALoopTrimmedALittleShortOrLongStillHasItsBeats) {
  testing_support::TempDir dir;
  for (double trim : {-0.02, 0.015}) {
    auto loop = synthetic::DrumLoop(100, 2, 0, 22050, 21);
    // Eight beats at 100 BPM last 4.8 s; the trims make that about 4.70 s and 4.87 s, the longer
    // one padded with silence. The file name carries no tempo, so the count has to come from the
    // sound.
    loop.samples.resize(static_cast<std::size_t>(loop.samples.size() * (1.0 + trim)), 0.0f);
    const std::string path = dir / "trimmed_n001.wav";
    synthetic::WriteWave(path, loop);
    EXPECT_EQ(AnalyzeFile(path, {.beats = true}).beats.value, 8) << trim;
  }
}

// An unreadable file is kept apart from one where nothing was found: bad content and a missing
// file both throw AnalysisError instead of returning empty values.
TEST(NothingFound, AFileThatIsNotAudioRaises) {
  testing_support::TempDir dir;
  const std::string path = dir.Write("text.wav", {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
  EXPECT_THROW((void)AnalyzeFile(path, {.beats = true}), analysis::AnalysisError);
  EXPECT_THROW((void)AnalyzeFile(dir / "missing.wav", {.root = true}), analysis::AnalysisError);
}

}  // namespace
