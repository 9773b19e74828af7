// SPDX-License-Identifier: GPL-3.0-or-later
// Notes at a steady rate are eighths at one tempo and quarters at twice it
// alike: with no drums to mark the beat, the level they seem to have is no
// ground for a sure count, least of all in a bass line alone.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "analysis/Analyze.h"
#include "analysis/NotesLevel.h"
#include "analysis/SoundFile.h"
#include "support/TempDir.h"
#include "tests/analysis/SyntheticAudio.h"

namespace {

using analysis::AnalyzeFile;

constexpr int kRate = 22050;

// A bass line of straight eighths, each held nearly to the next, from
// `lowest` (a MIDI key) up: a chord's root a bar, `bars` bars at `bpm`, in
// `timbre` (as synthetic::HeldNote).
synthetic::Audio BassEighths(double bpm, int bars, int lowest, int timbre = 1) {
  synthetic::Audio a;
  a.rate = kRate;
  const double eighth = 30.0 / bpm;
  const int roots[] = {0, 5, 3, 7};
  a.samples.assign(static_cast<std::size_t>(std::llround(bars * 8 * eighth * kRate)), 0.0f);
  for (int e = 0; e < bars * 8; ++e) {
    const synthetic::Audio note =
        synthetic::HeldNote(lowest + roots[e / 8 % 4], eighth * 0.9, timbre, kRate);
    synthetic::MixIn(a, note, static_cast<std::size_t>(std::llround(e * eighth * kRate)),
                     e % 2 ? 0.8f : 1.0f);
  }
  return a;
}

// The same line of eighths from `lowest`, its notes on beats 2 and 4 loud
// and bright (an octave above sounding with them), the rest soft: accents
// on the back beats, with no drums.
synthetic::Audio BassAccentedOnTheBacks(double bpm, int bars, int lowest) {
  synthetic::Audio a;
  a.rate = kRate;
  const double eighth = 30.0 / bpm;
  const int roots[] = {0, 5, 3, 7};
  a.samples.assign(static_cast<std::size_t>(std::llround(bars * 8 * eighth * kRate)), 0.0f);
  for (int e = 0; e < bars * 8; ++e) {
    const bool back = e % 4 == 2;
    const int key = lowest + roots[e / 8 % 4];
    const auto at = static_cast<std::size_t>(std::llround(e * eighth * kRate));
    synthetic::MixIn(a, synthetic::HeldNote(key, eighth * 0.95, 1, kRate), at, back ? 1.0f : 0.5f);
    if (back) synthetic::MixIn(a, synthetic::HeldNote(key + 12, eighth * 0.5, 1, kRate), at, 0.5f);
  }
  return a;
}

analysis::MonoAudio Mono(const synthetic::Audio& a) {
  return {a.samples, static_cast<double>(a.rate)};
}

// The sound's energy in windows of 50 ms, as the analysis weighs it.
std::vector<double> Windows(const synthetic::Audio& a) {
  std::vector<double> out;
  const auto window = static_cast<std::size_t>(0.05 * a.rate);
  for (std::size_t at = 0; at + window <= a.samples.size(); at += window) {
    double sum = 0.0;
    for (std::size_t i = at; i < at + window; ++i) sum += double(a.samples[i]) * a.samples[i];
    out.push_back(sum);
  }
  return out;
}

TEST(NotesLevel, TellsABassLineFromLeadsAndHandDrums) {
  const struct {
    const char* what;
    synthetic::Audio audio;
    bool bass, rings;
  } cases[] = {
      {"sub-bass eighths", BassEighths(71, 2, 28), true, true},
      {"bass eighths", BassEighths(120, 2, 33), true, true},
      {"the same line three octaves up", BassEighths(71, 2, 64), false, true},
      {"congas on the eighths",
       synthetic::AccentedEighths(synthetic::Drum::kConga, 90, 2, kRate, 5), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(analysis::InBassRegister(Mono(c.audio)), c.bass) << c.what;
    EXPECT_EQ(analysis::RingsBetweenHits(Windows(c.audio)), c.rings) << c.what;
  }
}

TEST(NotesLevel, NotesAloneAreSureOfTheirLevelOnlyWhenItStandsClear) {
  // Straight eighths at 64-69 BPM are quarters at 128-138 as well: whether
  // named at either tempo or not at all, the count is a guess (the name's
  // kept), where a line clear of its half and double stays sure.
  testing_support::TempDir dir;
  const struct {
    const char* name;
    double bpm;  // of the line
    int bars, lowest;
    int beats;
    bool sure;
    int timbre = 1;
  } cases[] = {
      {"Sub Bass 138 BPM.wav", 69, 4, 28, 32, false},  // named at double: the name's count
      {"Sub Bass 66 BPM.wav", 66, 4, 28, 16, false},   // named at its tempo: not overruled
      {"sub bass loop.wav", 66, 2, 28, 0, false},      // either count, unsure
      // A lead's eighths at 64, named so, are not overruled to 128.
      {"Lead 64 BPM.wav", 64, 4, 64, 16, false},
      {"Bass 96 BPM.wav", 96, 2, 36, 8, true},
      {"bass loop.wav", 93, 4, 36, 16, true},
      // A sine sub-bass too low to hear as notes is no surer at 144 than 72.
      {"Sine Sub 144 BPM.wav", 144, 2, 28, 8, false, 0},
      {"sine sub loop.wav", 144, 2, 28, 8, false, 0},
  };
  for (const auto& c : cases) {
    const std::string path = dir / c.name;
    synthetic::WriteWave(path, BassEighths(c.bpm, c.bars, c.lowest, c.timbre));
    const auto found = AnalyzeFile(path, {.beats = true, .tempo = true});
    ASSERT_TRUE(found.beats.value) << c.name;
    if (c.beats) {
      EXPECT_EQ(found.beats.value, c.beats) << c.name;
    }
    EXPECT_EQ(!found.beats.Unsure(), c.sure) << c.name << " " << found.beats.confidence;
    EXPECT_EQ(!found.tempo.Unsure(), c.sure) << c.name << " " << found.tempo.confidence;
  }
}

TEST(NotesLevel, AccentsOnTheBackBeatsOfALineAreNoBackbeat) {
  // Eighths at 80 accented on 2 and 4 are quarters at 160 accented once a
  // bar as well: with no drums the accents do not overrule a name at 160.
  testing_support::TempDir dir;
  const std::string path = dir / "Bass 160 BPM.wav";
  synthetic::WriteWave(path, BassAccentedOnTheBacks(80, 2, 36));
  const auto found = AnalyzeFile(path, {.beats = true, .tempo = true});
  EXPECT_EQ(found.beats.value, 16);
  EXPECT_TRUE(found.beats.Unsure()) << found.beats.confidence;
  EXPECT_EQ(found.beats.runnerUp, 8);
  EXPECT_TRUE(found.tempo.Unsure());
}

}  // namespace
