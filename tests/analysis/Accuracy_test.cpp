// SPDX-License-Identifier: GPL-3.0-or-later
// Beats and roots found on a corpus the test makes: drum loops from 80 to
// 175 BPM of one, two and four bars, held notes over three octaves, and
// short files whose names carry tempo and key. Prints the figures and every
// miss; at least 95 % must be right.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/Analyze.h"
#include "engine/Notes.h"
#include "support/TempDir.h"
#include "tests/analysis/SyntheticAudio.h"

namespace {

using analysis::AnalyzeFile;
using analysis::Source;

// Of the 60 drum loops three may miss (57/60 is exactly the goal) and of the 36 held notes one;
// with ten drum tracks a single miss gives 90 % and fails.
constexpr double kGoal = 0.95;

// Collects results instead of asserting each one, so a few misses can pass and all of them are
// printed together.
struct Tally {
  int right = 0;
  int total = 0;
  std::vector<std::string> misses;
  void Count(bool ok, const std::string& what) {
    ++total;
    if (ok) {
      ++right;
    } else {
      misses.push_back(what);
    }
  }
  // An empty tally scores 0, so a corpus that produced no cases fails the goal rather than passing
  // it.
  [[nodiscard]] double Share() const { return total ? double(right) / total : 0.0; }
  void Print(const char* title) const {
    std::printf("%s: %d of %d right (%.1f %%)\n", title, right, total, 100.0 * Share());
    for (const auto& m : misses) std::printf("  miss: %s\n", m.c_str());
  }
};

// Gives names such as "drums_n007.wav". The number must not read as a tempo or key, since the
// tests using these names accept only values found in the sound.
std::string Numbered(const char* prefix, int i) {
  char name[64];
  std::snprintf(name, sizeof name, "%s_n%03d.wav", prefix, i);
  return name;
}

std::string Shown(const analysis::Found<int>& found) {
  return found.value ? std::to_string(*found.value) + " (" +
                           std::string(analysis::SourceName(found.source)) + ")"
                     : "nothing";
}

// Writes `loop` in stereo under each of `names` and counts each heard with
// `beats`, sure.
void CountSureBeats(const testing_support::TempDir& dir, const synthetic::Audio& loop,
                    const std::vector<std::string>& names, int beats, Tally& tally) {
  for (const std::string& name : names) {
    const std::string path = dir / name;
    synthetic::WriteWave(path, loop, 2);
    const auto found = analysis::AnalyzeFile(path, {.beats = true});
    tally.Count(found.beats.value == beats && !found.beats.Unsure(),
                name + ": got " + Shown(found.beats) + (found.beats.Unsure() ? ", unsure" : ""));
  }
}

TEST(AnalysisAccuracy, DrumLoopsGetTheirBeats) {
  testing_support::TempDir dir;
  Tally beats;
  int i = 0;
  for (int bpm = 80; bpm <= 175; bpm += 5) {
    for (int bars : {1, 2, 4}) {
      // The running index varies pattern, seed and format. As there are three bar counts per
      // tempo, the 16000 Hz rate always falls on the one-bar loops.
      const auto loop = synthetic::DrumLoop(bpm, bars, i, i % 3 ? 22050 : 16000, 1000u + i);
      const std::string path = dir / Numbered("drums", i);
      synthetic::WriteWave(path, loop, 1 + i % 2, i % 5 == 4 ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16);
      const auto found = AnalyzeFile(path, {.beats = true});
      // Four beats to the bar, so the wanted answers are 4, 8 and 16.
      const int want = 4 * bars;
      beats.Count(found.beats.value == want && found.beats.source == Source::kSound,
                  std::to_string(bpm) + " BPM, " + std::to_string(bars) + " bar(s), pattern " +
                      std::to_string(i % 4) + ": want " + std::to_string(want) + ", got " +
                      Shown(found.beats));
      ++i;
    }
  }
  beats.Print("drum loops, beats");
  EXPECT_GE(beats.Share(), kGoal);
}

TEST(AnalysisAccuracy, TrapWithSixteenthHatsIsNotHalved) {
  // Hats at eight to the beat of half the tempo are sixteenths of the whole:
  // the count is the fast one, and sure.
  testing_support::TempDir dir;
  Tally beats;
  int i = 0;
  for (int bpm : {140, 144, 146, 150, 155, 160}) {
    for (int bars : {2, 4}) {
      const std::string path = dir / Numbered("trap", i);
      synthetic::WriteWave(path, synthetic::TrapLoop(bpm, bars, 22050, 3000u + i), 2);
      const auto found = AnalyzeFile(path, {.beats = true});
      beats.Count(found.beats.value == 4 * bars && !found.beats.Unsure(),
                  std::to_string(bpm) + " BPM, " + std::to_string(bars) + " bars: got " +
                      Shown(found.beats) + (found.beats.Unsure() ? ", unsure" : ""));
      ++i;
    }
  }
  beats.Print("trap loops, beats");
  EXPECT_GE(beats.Share(), kGoal);
}

TEST(AnalysisAccuracy, EvenNotesOnTheBeatLeaveTheLevelToTheTempoPrior) {
  // Eight even notes are eight beats or sixteen eighths alike: the sound
  // cannot tell, and a name that fits either gives its level as a guess,
  // sure only where the other level is a tempo few loops have.
  testing_support::TempDir dir;
  const struct {
    const char* name;
    double bpm;  // of the eight notes
    int beats;
    bool sure;
    std::optional<int> runnerUp;
  } cases[] = {{"keys loop.wav", 80, 8, false, 16},
               {"Keys 80bpm.wav", 80, 8, false, 16},
               {"Keys 160bpm.wav", 80, 16, false, 8},
               {"Keys 120bpm.wav", 120, 8, true, {}},
               // Named in half time: the notes' own tempo is far the likelier.
               {"Keys 60bpm.wav", 120, 8, true, {}}};
  for (const auto& c : cases) {
    const std::string path = dir / c.name;
    synthetic::WriteWave(path, synthetic::NotesOnTheBeat(c.bpm, 8, 22050));
    const auto found = AnalyzeFile(path, {.beats = true});
    EXPECT_EQ(found.beats.value, c.beats) << c.name;
    EXPECT_EQ(!found.beats.Unsure(), c.sure) << c.name;
    if (!c.sure) {
      EXPECT_EQ(found.beats.runnerUp, c.runnerUp) << c.name;
    }
  }
}

TEST(AnalysisAccuracy, BassNotesOnTheDownBeatsLeaveTheLevelOpen) {
  // A bass note every other beat falls on strong beats at the count and at
  // its double alike; unlike snares on the back beats, it claims no level.
  testing_support::TempDir dir;
  for (const auto& [name, beats, runnerUp] :
       {std::tuple{"Arp 88bpm.wav", 8, 16}, std::tuple{"Arp 176bpm.wav", 16, 8}}) {
    const std::string path = dir / name;
    synthetic::WriteWave(path, synthetic::ChordsOnTheBeatOverBass(88, 8, 22050));
    const auto found = AnalyzeFile(path, {.beats = true, .tempo = true});
    EXPECT_EQ(found.beats.value, beats) << name;
    EXPECT_TRUE(found.beats.Unsure()) << name << " " << found.beats.confidence;
    EXPECT_EQ(found.beats.runnerUp, runnerUp) << name;
    EXPECT_TRUE(found.tempo.Unsure()) << name;
  }
}

TEST(AnalysisAccuracy, BrightNotesOnBeatsOneAndThreeKeepASlowBassAtItsTempo) {
  // Notes struck bright on beats 1 and 3 read as snares on the down beats
  // of twice the count: that reading counts eighths, and so does its double.
  testing_support::TempDir dir;
  for (const char* name : {"deep bass.wav", "Deep Bass 74bpm.wav"}) {
    const std::string path = dir / name;
    synthetic::WriteWave(path, synthetic::AccentedBassLine(74, 22050));
    const auto found = AnalyzeFile(path, {.beats = true, .tempo = true});
    EXPECT_EQ(found.beats.value, 8) << name;
    EXPECT_FALSE(found.beats.Unsure()) << name << " " << found.beats.confidence;
    EXPECT_FALSE(found.tempo.Unsure()) << name;
  }
}

TEST(AnalysisAccuracy, ACountOfOddBarsIsSureOnlyWellAboveWholeBarsInAPowerOfTwo) {
  // Twelve even notes over eight softer ones: three bars at 120, or two of
  // triplets at 80. Loops are mostly whole bars in a power of two.
  testing_support::TempDir dir;
  const std::string path = dir / "three against two.wav";
  synthetic::WriteWave(path, synthetic::TwoPulses(6.0, 12, 8, 0.6f, 22050));
  const auto found = AnalyzeFile(path, {.beats = true});
  EXPECT_EQ(found.beats.value, 12);
  EXPECT_TRUE(found.beats.Unsure()) << found.beats.confidence;
  EXPECT_EQ(found.beats.runnerUp, 8);
  // Twelve even notes alone are three bars of four.
  synthetic::WriteWave(path, synthetic::NotesOnTheBeat(120, 12, 22050));
  EXPECT_FALSE(AnalyzeFile(path, {.beats = true}).beats.Unsure());
}

TEST(AnalysisAccuracy, EighthNoteLinesAreHeardAtTheirTempo) {
  // Straight eighths at 72-90 BPM are quarters at 144-180 as well: the beat
  // split in two is the likelier reading, sure once the tempo leaves no doubt.
  testing_support::TempDir dir;
  Tally beats;
  int i = 0;
  for (int bpm : {72, 76, 80, 85, 90}) {
    for (int bars : {2, 4}) {
      const std::string path = dir / Numbered("eighths", i++);
      synthetic::WriteWave(path, synthetic::EighthNoteLine(bpm, bars, 22050));
      const auto found = AnalyzeFile(path, {.beats = true});
      beats.Count(found.beats.value == 4 * bars && (bpm < 85 || !found.beats.Unsure()),
                  std::to_string(bpm) + " BPM, " + std::to_string(bars) + " bars: got " +
                      Shown(found.beats) + (found.beats.Unsure() ? ", unsure" : ""));
    }
  }
  beats.Print("eighth-note lines, beats");
  EXPECT_EQ(beats.right, beats.total);
}

TEST(AnalysisAccuracy, AHalfTimeGrooveIsRightOrUnsure) {
  // Kick on 1, snare on 3, eighth hats at 140-160 BPM is a backbeat at half
  // the tempo too: a count may be unsure, never sure and wrong.
  testing_support::TempDir dir;
  int i = 0;
  for (int bpm : {140, 145, 150, 155, 160}) {
    for (int bars : {1, 2, 4}) {
      const std::string path = dir / Numbered("halftime", i);
      synthetic::WriteWave(path, synthetic::HalfTimeLoop(bpm, bars, 22050, 4000u + i++), 2);
      const auto found = AnalyzeFile(path, {.beats = true, .tempo = true});
      ASSERT_TRUE(found.beats.value) << bpm << " BPM, " << bars << " bars";
      EXPECT_TRUE(*found.beats.value == 4 * bars || found.beats.Unsure())
          << bpm << " BPM, " << bars << " bars: " << Shown(found.beats);
      ASSERT_TRUE(found.tempo.value) << bpm << " BPM, " << bars << " bars";
      EXPECT_TRUE(std::abs(*found.tempo.value - bpm) < 0.5 || found.tempo.Unsure())
          << bpm << " BPM, " << bars << " bars: tempo " << *found.tempo.value;
    }
  }
}

TEST(AnalysisAccuracy, AHalfTimeGrooveIsHeardAtItsTempo) {
  // Its backbeat at half the tempo would put most kicks on the odd
  // sixteenths: the fast count is sure, unnamed or named at that tempo.
  testing_support::TempDir dir;
  Tally beats;
  int i = 0;
  for (int bpm : {140, 150, 160}) {
    for (int bars : {2, 4}) {
      const auto loop = synthetic::HalfTimeLoop(bpm, bars, 22050, 4500u + i);
      const std::string named = "Halftime " + std::to_string(bpm) + " BPM";
      CountSureBeats(dir, loop, {Numbered("halftime", i), Numbered(named.c_str(), i)}, 4 * bars,
                     beats);
      ++i;
    }
  }
  beats.Print("half-time loops, beats");
  EXPECT_EQ(beats.right, beats.total);
}

TEST(AnalysisAccuracy, ADryLoopEndingInARestGetsItsBeats) {
  // Swung hats fall between the sixteenths and the triplets, and the rest
  // at its end is silent: its hits recur beat after beat all the same.
  testing_support::TempDir dir;
  Tally beats;
  int i = 0;
  for (double swing : {0.04, 0.08}) {
    for (int bars : {1, 2, 4}) {
      const double bpm = 84 + 2 * i;
      const std::string path = dir / Numbered("dry", i);
      synthetic::WriteWave(path, synthetic::SwungDryLoop(bpm, bars, swing, 22050, 4700u + i++));
      const auto found = AnalyzeFile(path, {.beats = true});
      beats.Count(found.beats.value == 4 * bars, std::to_string(bars) + " bar(s) swung " +
                                                     std::to_string(swing) + ": got " +
                                                     Shown(found.beats));
    }
  }
  beats.Print("dry swung loops, beats");
  EXPECT_EQ(beats.right, beats.total);
}

TEST(AnalysisAccuracy, EighthsAccentedOnTheBeatAreCountedInBeats) {
  // The same drum on every eighth, louder on the beats: the accent marks
  // the beat, unnamed or named at twice the tempo.
  testing_support::TempDir dir;
  Tally beats;
  int i = 0;
  for (synthetic::Drum drum : {synthetic::Drum::kConga, synthetic::Drum::kSnare}) {
    for (int bpm : {76, 86, 96}) {
      for (int bars : {2, 4}) {
        const auto loop = synthetic::AccentedEighths(drum, bpm, bars, 22050, 4800u + i);
        const std::string doubled = "Bongos " + std::to_string(bpm * 2) + " BPM";
        CountSureBeats(dir, loop, {Numbered("accented", i), Numbered(doubled.c_str(), i)}, 4 * bars,
                       beats);
        ++i;
      }
    }
  }
  beats.Print("accented eighths, beats");
  EXPECT_EQ(beats.right, beats.total);
}

TEST(AnalysisAccuracy, SteadyHatsAreNeverGivenASureDoubledCount) {
  // Hats at one level on every sixteenth, or closed and open in turn on the
  // eighths, at 70 or 76 BPM sound the same at twice the tempo: the slower
  // count is written or none, never the faster as sure. At 120 BPM, whose
  // half few loops have, the count stays sure.
  testing_support::TempDir dir;
  Tally slow, usual;
  int i = 0;
  for (bool open : {false, true}) {
    for (int bpm : {70, 76}) {
      for (int bars : {1, 2, 4}) {
        const std::string path = dir / Numbered("hats", i);
        synthetic::WriteWave(path, synthetic::SteadyHats(open, bpm, bars, 22050, 5200u + i), 2);
        const auto found = analysis::AnalyzeFile(path, {.beats = true, .tempo = true});
        const bool doubledSure = found.beats.value == 8 * bars && !found.beats.Unsure();
        slow.Count(!doubledSure && (found.beats.value == 4 * bars || found.beats.Unsure()),
                   path + ": got " + Shown(found.beats));
        ++i;
      }
    }
    const auto loop = synthetic::SteadyHats(open, 120, 2, 22050, 5300u + i);
    CountSureBeats(dir, loop, {Numbered("hats120", i)}, 8, usual);
  }
  slow.Print("steady hats at 70 and 76 BPM, beats");
  usual.Print("steady hats at 120 BPM, beats");
  EXPECT_EQ(slow.right, slow.total);
  EXPECT_EQ(usual.right, usual.total);
}

TEST(AnalysisAccuracy, ABoomBapBackbeatIsCountedAtItsTempo) {
  // Snares on 2 and 4 with hats on the eighths (or sixteenths) at 80-88 BPM,
  // heard at twice the tempo, are snares on the down beats with next to
  // nothing between the beats: the slower count is sure, unnamed or named in
  // double time.
  testing_support::TempDir dir;
  Tally beats;
  int i = 0;
  for (int bpm : {80, 84, 88}) {
    for (int bars : {1, 2, 4}) {
      const std::string doubled = "BoomBap " + std::to_string(bpm * 2) + " BPM";
      for (const auto& loop : {synthetic::DrumLoop(bpm, bars, 1, 22050, 5400u + i),
                               synthetic::SwungDryLoop(bpm, bars, 0.1, 22050, 5400u + i)}) {
        CountSureBeats(dir, loop, {Numbered("boombap", i), Numbered(doubled.c_str(), i)}, 4 * bars,
                       beats);
        ++i;
      }
    }
  }
  beats.Print("boom-bap, beats");
  EXPECT_EQ(beats.right, beats.total);
}

TEST(AnalysisAccuracy, AKickAndSnarePatternAgreeingWithANameMakesItsLevelSure) {
  // Named at 78-80 BPM, the loops could be named in half time: snares on 2
  // and 4 heard at the named count confirm it, a faint pattern does not,
  // and steady hats mark no level at all.
  testing_support::TempDir dir;
  const struct {
    const char* name;
    synthetic::Audio audio;
    int beats;
    bool sure;
  } cases[] = {
      {"Funk 80bpm.wav", synthetic::DrumLoop(80, 2, 1, 22050, 8), 8, true},
      {"Funk 78bpm.wav", synthetic::DrumLoop(78, 1, 1, 22050, 8), 4, false},
      {"Hats 80bpm.wav", synthetic::SteadyHats(true, 80, 2, 22050, 3), 8, false},
  };
  for (const auto& c : cases) {
    const std::string path = dir / c.name;
    synthetic::WriteWave(path, c.audio, 2);
    const auto found = AnalyzeFile(path, {.beats = true, .tempo = true});
    EXPECT_EQ(found.beats.value, c.beats) << c.name;
    EXPECT_EQ(!found.beats.Unsure(), c.sure) << c.name << " " << found.beats.confidence;
    EXPECT_EQ(!found.tempo.Unsure(), c.sure) << c.name;
  }
}

TEST(AnalysisAccuracy, ATwoStepBackbeatIsCountedAtItsTempo) {
  // Snares on 2 and 4 with the kick on 1 alone at 166-176 BPM would be a
  // snare on every beat at half the tempo: the fast count is sure, with or
  // without a name in half time.
  testing_support::TempDir dir;
  Tally beats;
  int i = 0;
  for (int bpm : {166, 170, 172, 174, 176}) {
    for (int bars : {1, 2, 4}) {
      const auto loop = synthetic::TwoStepLoop(bpm, bars, 22050, 5000u + i);
      const std::string halfTime = "DnB " + std::to_string(bpm / 2) + "bpm";
      CountSureBeats(dir, loop, {Numbered("dnb", i), Numbered(halfTime.c_str(), i)}, 4 * bars,
                     beats);
      ++i;
    }
  }
  beats.Print("two-step loops, beats");
  EXPECT_EQ(beats.right, beats.total);
}

TEST(AnalysisAccuracy, ChordsThatSwellInAreCountedWhereTheyChange) {
  // No onsets, only the harmony changing on the grid. Whether a chord lasts
  // a bar or half of one is left to the tempos loops have: sure only where
  // the other reading gives one few loops have (60 or 200 BPM).
  testing_support::TempDir dir;
  const struct {
    double bpm;
    int bars;
    int chords;
    bool sure;
  } cases[] = {
      {85, 2, 4, false}, {135, 2, 4, false}, {120, 4, 4, true},
      {96, 4, 8, false}, {100, 2, 2, true},
  };
  int i = 0;
  for (const auto& c : cases) {
    const std::string path = dir / Numbered("swelling", i++);
    synthetic::WriteWave(path, synthetic::SwellingChords(c.bpm, c.bars, c.chords, false, 22050), 2);
    const auto found = AnalyzeFile(path, {.beats = true, .tempo = true});
    EXPECT_EQ(found.beats.value, 4 * c.bars) << c.bpm << " BPM, " << c.bars << " bars";
    EXPECT_EQ(!found.beats.Unsure(), c.sure) << c.bpm << " BPM, " << c.bars << " bars";
    ASSERT_TRUE(found.tempo.value) << c.bpm << " BPM, " << c.bars << " bars";
    EXPECT_NEAR(*found.tempo.value, c.bpm, 0.5);
    EXPECT_EQ(!found.tempo.Unsure(), c.sure) << c.bpm << " BPM, " << c.bars << " bars";
  }
}

TEST(AnalysisAccuracy, ChordChangesSettleANameInDoubleTime) {
  // Four bars at 100 BPM named at 200: no onsets to tell, but a chord a bar
  // (or two bars at 200 BPM, or one every two beats at 50) is only likely
  // at 100.
  testing_support::TempDir dir;
  const std::string path = dir / "Strings 200bpm.wav";
  synthetic::WriteWave(path, synthetic::SwellingChords(100, 4, 4, false, 22050), 2);
  const auto found = AnalyzeFile(path, {.beats = true, .tempo = true});
  EXPECT_EQ(found.beats.value, 16);
  EXPECT_FALSE(found.beats.Unsure());
  EXPECT_EQ(found.beats.runnerUp, 32);
  ASSERT_TRUE(found.tempo.value);
  EXPECT_NEAR(*found.tempo.value, 100.0, 0.01);
}

TEST(AnalysisAccuracy, ChordChangesSettleTheLevelOfChordsOnTheBeat) {
  // Chords struck on every beat, nothing between, a new one each bar: the
  // onsets fit the count and its double alike. The changes, a bar apart,
  // settle it where the other readings are tempos few loops have (200 and
  // 50 BPM against 100); at 85 they leave it open (a bar, or two at 170).
  testing_support::TempDir dir;
  for (const auto& [bpm, sure] :
       {std::pair{100.0, true}, std::pair{106.0, true}, std::pair{85.0, false}}) {
    const std::string path = dir / "chords loop.wav";
    synthetic::WriteWave(path, synthetic::ChordsStruckEachBeat(bpm, 4, 22050));
    const auto found = AnalyzeFile(path, {.beats = true, .tempo = true});
    EXPECT_EQ(found.beats.value, 16) << bpm;
    EXPECT_EQ(!found.beats.Unsure(), sure) << bpm << " BPM: " << found.beats.confidence;
    EXPECT_EQ(!found.tempo.Unsure(), sure) << bpm << " BPM";
  }
}

TEST(AnalysisAccuracy, DrumTracksGetTheirTempo) {
  testing_support::TempDir dir;
  Tally tempos;
  int i = 0;
  for (double bpm : {82.0, 93.5, 104.0, 118.0, 126.0, 137.5, 149.0, 160.0, 171.0, 174.0}) {
    // Eight bars with a lead-in that is not a whole beat: heard as a track, not a loop.
    auto track = synthetic::DrumLoop(bpm, 8, i, 22050, 2000u + i);
    // 3000 samples at 22050 Hz last about 0.136 s: some 0.19 beat at 82 BPM and 0.39 beat at 174
    // BPM.
    track.samples.insert(track.samples.begin(), 3000, 0.0f);
    const std::string path = dir / Numbered("track", i);
    synthetic::WriteWave(path, track, 2);
    const auto found = AnalyzeFile(path, {.tempo = true});
    // Half or double tempo counts as a miss: 82 BPM heard as 164 is far outside the tolerance.
    const bool ok = found.tempo.value && std::abs(*found.tempo.value - bpm) <= 0.5 &&
                    found.tempo.source == Source::kSound;
    tempos.Count(ok, std::to_string(bpm) + " BPM: got " +
                         (found.tempo.value ? std::to_string(*found.tempo.value) : "nothing"));
    ++i;
  }
  tempos.Print("drum tracks, tempo within 0.5 BPM");
  EXPECT_GE(tempos.Share(), kGoal);
}

TEST(AnalysisAccuracy, HalfTimeAndHandDrumTracksAreNeverGivenAWrongTempo) {
  // Over two minutes long, heard as tracks: the same grooves as the loops,
  // a half-time groove not at half its tempo, eighths accented on the beat
  // not at twice the accent's. A track's pulse may stay unsure (three
  // sixteenths of a half-time kick make a pulse too), never sure and wrong.
  testing_support::TempDir dir;
  Tally tempos;
  int i = 0;
  for (double bpm : {140.0, 150.0, 160.0, 76.0, 86.0, 96.0}) {
    const int bars = static_cast<int>(std::ceil(135.0 / (240.0 / bpm)));
    const auto track = bpm > 120.0 ? synthetic::HalfTimeLoop(bpm, bars, 16000, 5600u + i)
                                   : synthetic::AccentedEighths(synthetic::Drum::kConga, bpm, bars,
                                                                16000, 5600u + i);
    const std::string path = dir / Numbered("grooved track", i);
    synthetic::WriteWave(path, track, 2);
    const auto found = AnalyzeFile(path, {.tempo = true});
    const bool ok =
        found.tempo.value && (std::abs(*found.tempo.value - bpm) <= 0.5 || found.tempo.Unsure());
    tempos.Count(ok, std::to_string(bpm) + " BPM: got " +
                         (found.tempo.value ? std::to_string(*found.tempo.value) : "nothing") +
                         (found.tempo.Unsure() ? ", unsure" : ""));
    ++i;
  }
  tempos.Print("half-time and hand-drum tracks, tempo right or unsure");
  EXPECT_EQ(tempos.right, tempos.total);
}

TEST(AnalysisAccuracy, AHeardTempoThatGivesALoopNoWholeBeatsIsUnsure) {
  // Four bars and half a beat: the pulse is heard, but the length does not
  // confirm it.
  testing_support::TempDir dir;
  auto loop = synthetic::DrumLoop(120, 4, 0, 22050, 7);
  loop.samples.resize(loop.samples.size() + 22050 / 4, 0.0f);
  const std::string path = dir / "cut_loop.wav";
  synthetic::WriteWave(path, loop);
  const auto found = AnalyzeFile(path, {.tempo = true});
  ASSERT_TRUE(found.tempo.value);
  EXPECT_NEAR(*found.tempo.value, 120.0, 1.0);
  EXPECT_TRUE(found.tempo.Unsure());
}

TEST(AnalysisAccuracy, AHeardTempoOffTheExactTempoOfTheLengthIsUnsure) {
  // Four bars at 121 BPM with a rest to 8.00 s, which is 16 beats at 120
  // exactly: the pulse and the length disagree, so no tempo is sure.
  testing_support::TempDir dir;
  for (int pattern : {0, 3}) {
    auto loop = synthetic::DrumLoop(121, 4, pattern, 22050, 3);
    loop.samples.resize(8 * 22050, 0.0f);
    const std::string path = dir / "off_loop.wav";
    synthetic::WriteWave(path, loop);
    const auto found = AnalyzeFile(path, {.tempo = true});
    ASSERT_TRUE(found.tempo.value) << pattern;
    EXPECT_NEAR(*found.tempo.value, 121.0, 1.0) << pattern;
    EXPECT_TRUE(found.tempo.Unsure())
        << "pattern " << pattern << ": " << *found.tempo.value << " at " << found.tempo.confidence;
  }
}

TEST(AnalysisAccuracy, HeldNotesGetTheirRoot) {
  testing_support::TempDir dir;
  Tally roots;
  // MIDI 48 to 83 covers each of the twelve notes three times. The remainders vary rate, timbre,
  // channels and sample format along the way.
  for (int midi = 48; midi < 84; ++midi) {
    const int rate = midi % 2 ? 44100 : 22050;
    const auto note = synthetic::HeldNote(midi, 1.0, midi % 3, rate);
    const std::string path = dir / Numbered("tone", midi);
    synthetic::WriteWave(path, note, 1 + midi % 2,
                         midi % 4 == 3 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16);
    const auto found = AnalyzeFile(path, {.root = true});
    // The octave is dropped and C is 0: MIDI 69 gives 9, which is A.
    const int want = midi % 12;
    roots.Count(found.root.value == want && found.root.source == Source::kSound,
                "MIDI " + std::to_string(midi) + " timbre " + std::to_string(midi % 3) + ": want " +
                    std::string(engine::NoteName(want)) + ", got " + Shown(found.root));
  }
  roots.Print("held notes, roots");
  EXPECT_GE(roots.Share(), kGoal);
}

TEST(AnalysisAccuracy, ABarOfChordsOnTheBeatIsNotHalfABarOfEighths) {
  // A bar of chords on every beat over a bass note on every other one, at
  // 153-176 BPM: two beats of eighths at half the tempo as well, but loops
  // are cut in whole bars. A name's bar stands; half a bar is never sure.
  testing_support::TempDir dir;
  const struct {
    const char* name;
    double bpm;
    bool named;
  } cases[] = {{"chords loop.wav", 176, false},
               {"Chords 176bpm.wav", 176, true},
               {"lead loop.wav", 153, false},
               {"Lead 153BPM.wav", 153, true}};
  for (const auto& c : cases) {
    const std::string path = dir / c.name;
    synthetic::WriteWave(path, synthetic::ChordsOnTheBeatOverBass(c.bpm, 4, 22050));
    const auto found = AnalyzeFile(path, {.beats = true});
    ASSERT_TRUE(found.beats.value) << c.name;
    if (c.named) {
      EXPECT_EQ(found.beats.value, 4) << c.name;
    }
    EXPECT_TRUE(found.beats.value == 4 || found.beats.Unsure())
        << c.name << ": " << *found.beats.value << " at " << found.beats.confidence;
  }
}

TEST(AnalysisAccuracy, ShortNamedFilesTakeTheirName) {
  struct Case {
    const char* name;
    double bpm;
    int beats;
    int root;
  };
  // The sound is a note other than the named one: the name must win.
  const Case cases[] = {
      {"Bass_Loop_Am_128bpm.wav", 128, 4, 9},
      {"Synth Stab F#m 140 BPM.wav", 140, 2, 6},
      {"BPM90_Keys_Eb.wav", 90, 4, 3},
      {"Pad - C minor - 100bpm.wav", 100, 8, 0},
      {"Chords_Ab-major_bpm-120.wav", 120, 4, 8},
      {"Pluck_G_174_BPM.wav", 174, 8, 7},
      {"Lead_Dbmaj_95bpm.wav", 95, 2, 1},
      {"Vox Chop Cmin 85 bpm.wav", 85, 1, 0},
  };
  testing_support::TempDir dir;
  Tally beats, roots;
  for (const Case& c : cases) {
    // MIDI 64 is E (64 % 12 = 4), a root no case names. The length is set to fit the named tempo:
    // 4 beats at 128 BPM last 1.875 s.
    auto note = synthetic::HeldNote(64, c.beats * 60.0 / c.bpm, 1, 22050);
    const std::string path = dir / c.name;
    synthetic::WriteWave(path, note);
    const auto found = AnalyzeFile(path, {.beats = true, .root = true});
    beats.Count(found.beats.value == c.beats && found.beats.source == Source::kName,
                std::string(c.name) + ": beats " + Shown(found.beats));
    roots.Count(found.root.value == c.root && found.root.source == Source::kName,
                std::string(c.name) + ": root " + Shown(found.root));
  }
  beats.Print("named files, beats");
  roots.Print("named files, roots");
  // No misses are allowed here, unlike the 95 % goal of the sound tests.
  EXPECT_EQ(beats.right, beats.total);
  EXPECT_EQ(roots.right, roots.total);
}

TEST(AnalysisAccuracy, ANamedTempoFewLoopsHaveNeedsTheSoundToBeSure) {
  // Held notes give no pulse to confirm the name: a tempo loops are named at
  // is taken as it is; one above it is likelier a name in double time, a
  // guess, sure where its half is a tempo whose own half and double loops
  // are hardly ever at. A tempo whose half and double loops are hardly ever
  // at is meant as it is.
  struct Case {
    const char* name;
    double bpm;
    int beats;  // at the named tempo
    int guess;
    bool sure;
    std::optional<int> runnerUp;
  };
  const Case cases[] = {
      {"Pluck 98bpm.wav", 98, 16, 16, true, std::nullopt},
      // Named at a slow tempo, its double likelier: the name's level is a guess.
      {"Pad 60 BPM.wav", 60, 8, 8, false, 16},
      {"Pluck 196bpm.wav", 196, 32, 16, true, 32},
      {"Riser_200_BPM.wav", 200, 16, 8, true, 16},
      {"Riser_240_BPM.wav", 240, 16, 8, false, 16},
      // Half a bar may be a bar named in half time, unless that would be too fast.
      {"Stab 140bpm.wav", 140, 2, 2, false, 4},
      {"Stab 100bpm.wav", 100, 2, 2, true, std::nullopt},
  };
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir / c.name;
    synthetic::WriteWave(path, synthetic::HeldNote(60, c.beats * 60.0 / c.bpm, 1, 22050));
    const auto found = AnalyzeFile(path, {.beats = true, .tempo = true});
    EXPECT_EQ(found.beats.value, c.guess) << c.name;
    EXPECT_EQ(found.beats.source, Source::kName) << c.name;
    EXPECT_EQ(!found.beats.Unsure(), c.sure) << c.name;
    EXPECT_EQ(found.beats.runnerUp, c.runnerUp) << c.name;
    ASSERT_TRUE(found.tempo.value) << c.name;
    EXPECT_NEAR(*found.tempo.value, c.bpm * c.guess / c.beats, 0.01) << c.name;
    EXPECT_EQ(!found.tempo.Unsure(), c.sure) << c.name;
  }
}

}  // namespace
