// SPDX-License-Identifier: GPL-3.0-or-later
// Roots heard in harmony: chord loops, slow pads, bright pads and bass lines
// give their key's tonic, a named key is checked against them, tuned drums
// in a beat (bongos, a kick's ringing tail) and a cowbell give no sure note
// and an 808's sub gives its note with the octave.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "analysis/Analyze.h"
#include "analysis/SoundRoot.h"
#include "engine/Notes.h"
#include "support/TempDir.h"
#include "tests/analysis/SyntheticAudio.h"

namespace {

using analysis::AnalyzeFile;
using analysis::KeyMode;
using analysis::Source;

constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
constexpr int kRate = 22050;
constexpr double kBar = 2.0;  // seconds at 120 BPM

int Degree(int tonic, bool minor, int degree) {
  const auto& scale = minor ? kMinor : kMajor;
  return tonic + scale[static_cast<std::size_t>(degree % 7)] + 12 * (degree / 7);
}

// A bar of each chord of the scale's degrees: its triad with its root two
// octaves below.
synthetic::Audio ChordLoop(int tonic, bool minor, const std::vector<int>& degrees) {
  std::vector<std::vector<int>> chords;
  for (int d : degrees) {
    chords.push_back({Degree(tonic, minor, d), Degree(tonic, minor, d + 2),
                      Degree(tonic, minor, d + 4), Degree(tonic, minor, d) - 24});
  }
  return synthetic::Chords(chords, kBar, 1, kRate);
}

// A tone at `midi` struck every `every` seconds and dying away quickly, or
// once and dying away slowly (an 808's sub).
synthetic::Audio Struck(int midi, double seconds, double every, double decay) {
  synthetic::Audio a;
  a.rate = kRate;
  a.samples.resize(static_cast<std::size_t>(seconds * kRate));
  const double f = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  for (std::size_t i = 0; i < a.samples.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double since = std::fmod(t, every);
    a.samples[i] = static_cast<float>(0.8 * std::sin(2.0 * synthetic::kPi * f * since) *
                                      std::exp(-since / decay) * std::min(1.0, since / 0.002));
  }
  return a;
}

// The sound written to a file in `dir` and analysed for its beats and root.
analysis::FileAnalysis Heard(const testing_support::TempDir& dir, const std::string& name,
                             const synthetic::Audio& audio) {
  const std::string path = dir / name;
  synthetic::WriteWave(path, audio);
  return AnalyzeFile(path, {.beats = true, .root = true});
}

std::string Shown(const analysis::FileAnalysis& found) {
  if (!found.root.value) return "none";
  std::string text = std::string(engine::NoteName(*found.root.value)) +
                     (found.rootMode == KeyMode::kMinor   ? " minor"
                      : found.rootMode == KeyMode::kMajor ? " major"
                                                          : "") +
                     " confidence " + std::to_string(found.root.confidence);
  if (found.root.runnerUp)
    text += " runner-up " + std::string(engine::NoteName(*found.root.runnerUp));
  return text;
}

struct KeyCase {
  const char* what;
  int tonic;  // MIDI, the octave of the chords
  bool minor;
  std::vector<int> degrees;  // from 0, the tonic
};

TEST(SoundRoots, ChordLoopsGiveTheirKeysTonicAndMode) {
  const KeyCase cases[] = {
      {"C major I-IV-V-I", 60, false, {0, 3, 4, 0}},
      {"A minor i-VI-VII-i", 57, true, {0, 5, 6, 0}},
      {"F# minor i-iv-v-i", 54, true, {0, 3, 4, 0}},
      {"D major I-vi-IV-V", 62, false, {0, 5, 3, 4}},
      {"Bb major I-V-vi-IV", 58, false, {0, 4, 5, 3}},
      {"E minor i-iv-VII-i", 64, true, {0, 3, 6, 0}},
  };
  testing_support::TempDir dir;
  int i = 0;
  for (const KeyCase& c : cases) {
    const std::string path = dir / ("chords_loop_" + std::to_string(i++) + ".wav");
    synthetic::WriteWave(path, ChordLoop(c.tonic, c.minor, c.degrees), 2, SF_FORMAT_PCM_24);
    const auto found = AnalyzeFile(path, {.beats = true, .root = true});
    EXPECT_EQ(found.root.value, c.tonic % 12) << c.what << ": " << Shown(found);
    EXPECT_EQ(found.root.source, Source::kSound) << c.what;
    EXPECT_FALSE(found.root.Unsure()) << c.what << ": " << Shown(found);
    EXPECT_EQ(found.rootMode, c.minor ? KeyMode::kMinor : KeyMode::kMajor) << c.what;
  }
}

// A loop swaying between two chords, opening on one, each held as long, is
// heard in the key of the chord it opens on (i-VII is no major key's ii-I,
// i-iv no minor key's v-i); I-V and I-IV keep the key their notes and
// cadence give.
TEST(SoundRoots, TwoChordVampsAreHeardInTheKeyTheyOpenOn) {
  const KeyCase cases[] = {
      {"G minor i-VII", 55, true, {0, 6, 0, 6}},   {"F minor i-VI", 53, true, {0, 5}},
      {"E minor i-III", 64, true, {0, 2}},         {"D major I-vi", 62, false, {0, 5, 0, 5}},
      {"A major I-ii", 57, false, {0, 1}},         {"B minor i-iv", 59, true, {0, 3, 0, 3}},
      {"C major I-V", 60, false, {0, 4}},          {"Bb major I-IV-I-V", 58, false, {0, 3, 0, 4}},
      {"E major on one chord", 64, false, {0, 0}},
  };
  testing_support::TempDir dir;
  int i = 0;
  for (const KeyCase& c : cases) {
    const auto found =
        Heard(dir, "vamp_" + std::to_string(i++) + ".wav", ChordLoop(c.tonic, c.minor, c.degrees));
    EXPECT_EQ(found.root.value, c.tonic % 12) << c.what << ": " << Shown(found);
    EXPECT_FALSE(found.root.Unsure()) << c.what << ": " << Shown(found);
    if (c.degrees[0] != c.degrees[1]) {
      EXPECT_EQ(found.rootMode, c.minor ? KeyMode::kMinor : KeyMode::kMajor) << c.what;
    }
  }
}

// A bass line alone names its chords' roots, not their thirds: its tonic is
// found, though not always surely.
TEST(SoundRoots, ASubBassLineGivesItsTonic) {
  // Eighth notes on the roots of F minor's i-VI-VII-i, F1 (44 Hz) and up.
  std::vector<std::vector<int>> notes;
  for (int degree : {0, 5, 6, 0}) {
    for (int eighth = 0; eighth < 8; ++eighth) notes.push_back({Degree(29, true, degree)});
  }
  testing_support::TempDir dir;
  const std::string path = dir / "sub_bass_loop.wav";
  synthetic::WriteWave(path, synthetic::Chords(notes, kBar / 8, 1, kRate));
  const auto found = AnalyzeFile(path, {.root = true});
  EXPECT_EQ(found.root.value, 5) << Shown(found);
  EXPECT_EQ(found.root.source, Source::kSound);
}

// Adds a tone at `midi` with the given harmonics from `start` for `seconds`,
// rising over `attack` and dying away with `decay`; what runs past the end
// wraps to the start, as a loop's tail does.
void AddTone(synthetic::Audio& a, double start, double seconds, int midi, double attack,
             double decay,
             const std::vector<double>& harmonics = {1.0, 1.0 / 2, 1.0 / 3, 1.0 / 4}) {
  const double f = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  const auto from = static_cast<std::size_t>(start * kRate);
  const auto length = static_cast<std::size_t>(seconds * kRate);
  for (std::size_t i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0.0;
    for (std::size_t h = 0; h < harmonics.size(); ++h)
      v += harmonics[h] * std::sin(2.0 * synthetic::kPi * f * static_cast<double>(h + 1) * t);
    a.samples[(from + i) % a.samples.size()] +=
        static_cast<float>(0.12 * v * std::min(1.0, t / attack) * std::exp(-t / decay));
  }
}

synthetic::Audio Silence(std::size_t bars) {
  synthetic::Audio a;
  a.rate = kRate;
  a.samples.assign(static_cast<std::size_t>(kBar * kRate) * bars, 0.0f);
  return a;
}

// `c`'s triads a bar each, each ringing two seconds on over the next bar,
// with the given attack and decay; with a bass note under each, when asked.
synthetic::Audio TriadPad(const KeyCase& c, double attack, double decay, bool bass) {
  synthetic::Audio pad = Silence(c.degrees.size());
  for (std::size_t bar = 0; bar < c.degrees.size(); ++bar) {
    const int d = c.degrees[bar];
    const double start = kBar * static_cast<double>(bar);
    for (int third : {0, 2, 4}) {
      // A minor key's dominant is major.
      const int raise = c.minor && d % 7 == 4 && third == 2 ? 1 : 0;
      AddTone(pad, start, kBar + 2.0, Degree(c.tonic, c.minor, d + third) + raise, attack, decay);
    }
    if (bass) AddTone(pad, start, kBar + 2.0, Degree(c.tonic, c.minor, d) - 12, attack, decay);
  }
  return pad;
}

// A key's nearest rivals share all but a note with it: a pad dwelling on I,
// IV and V has its subdominant a note apart (C natural for C#), and a minor
// loop's chords are all its relative major's, whose reading fits the bare
// scale better. Heard by its tonic chord, its opening and its close, the
// key is sure over either.
TEST(SoundRoots, APadIsSureOfItsKeyOverTheKeysANoteApart) {
  const KeyCase cases[] = {
      {"D major I-IV-V-IV", 62, false, {0, 3, 4, 3}},
      {"A minor i-III-VI-VII", 57, true, {0, 2, 5, 6}},
      {"G minor i-III-VII-VI", 55, true, {0, 2, 6, 5}},
  };
  testing_support::TempDir dir;
  int i = 0;
  for (const KeyCase& c : cases) {
    const auto found =
        Heard(dir, "pad_loop_" + std::to_string(i++) + ".wav", TriadPad(c, 0.01, 100.0, false));
    EXPECT_EQ(found.root.value, c.tonic % 12) << c.what << ": " << Shown(found);
    EXPECT_EQ(found.rootMode, c.minor ? KeyMode::kMinor : KeyMode::kMajor)
        << c.what << ": " << Shown(found);
    EXPECT_FALSE(found.root.Unsure()) << c.what << ": " << Shown(found);
  }
}

// Strings that swell in slowly, no bass under them, the last chord's tail
// over the opening: a minor loop that ends on its major dominant is heard
// in its key, not in its relative major.
TEST(SoundRoots, ASlowPadIsHeardInItsMinorKeyFromTheDominantItEndsOn) {
  const KeyCase cases[] = {
      {"D minor i-VII-VI-V", 62, true, {0, 6, 5, 4}},
      {"E minor i-III-VI-V", 64, true, {0, 2, 5, 4}},
  };
  testing_support::TempDir dir;
  int i = 0;
  for (const KeyCase& c : cases) {
    const synthetic::Audio pad = TriadPad(c, 1.6, 3.0, false);
    const auto found = Heard(dir, "strings_loop_" + std::to_string(i++) + ".wav", pad);
    EXPECT_EQ(found.root.value, c.tonic % 12) << c.what << ": " << Shown(found);
    EXPECT_FALSE(found.root.Unsure()) << c.what << ": " << Shown(found);
    EXPECT_EQ(found.rootMode, KeyMode::kMinor) << c.what << ": " << Shown(found);
  }
}

// Pads whose last chord rings on over the opening, louder there than the
// first chord swelling in: the opening is the chord struck, not the tail.
TEST(SoundRoots, APadsOpeningIsTheChordStruckNotTheTailOverIt) {
  const KeyCase cases[] = {
      {"C major I-vi-IV-V", 60, false, {0, 5, 3, 4}},
      {"G major I-IV-ii-V", 55, false, {0, 3, 1, 4}},
      {"A minor i-iv-VI-V", 57, true, {0, 3, 5, 4}},
  };
  testing_support::TempDir dir;
  int i = 0;
  for (const KeyCase& c : cases) {
    const synthetic::Audio pad = TriadPad(c, 1.9, 4.0, true);
    const auto found = Heard(dir, "pad_loop_" + std::to_string(i++) + ".wav", pad);
    EXPECT_EQ(found.root.value, c.tonic % 12) << c.what << ": " << Shown(found);
    EXPECT_FALSE(found.root.Unsure()) << c.what << ": " << Shown(found);
  }
}

// Pads swelling in so slowly that the last chord's tail still rules the
// first beat: the chord held from the second beat on opens the loop.
TEST(SoundRoots, ASlowSwellingPadOpensOnTheChordHeldFromItsSecondBeat) {
  struct SwellCase {
    KeyCase key;
    double attack, decay;
    bool bass;
  };
  const SwellCase cases[] = {
      {{"C major I-vi-IV-V", 60, false, {0, 5, 3, 4}}, 2.5, 6.0, false},
      {{"F major I-V-vi-IV", 65, false, {0, 4, 5, 3}}, 2.5, 2.0, true},
      {{"C major I-vi-IV-V over its roots", 60, false, {0, 5, 3, 4}}, 3.5, 6.0, true},
  };
  testing_support::TempDir dir;
  int i = 0;
  for (const SwellCase& c : cases) {
    const auto found = Heard(dir, "pad_loop_" + std::to_string(i++) + ".wav",
                             TriadPad(c.key, c.attack, c.decay, c.bass));
    EXPECT_EQ(found.root.value, c.key.tonic % 12) << c.key.what << ": " << Shown(found);
    EXPECT_FALSE(found.root.Unsure()) << c.key.what << ": " << Shown(found);
  }
}

// A syncopated bass line on its chords' roots, with their fifths and
// octaves: heard from its opening note, it gives its tonic surely, not a
// fourth or a fifth away, in its mode.
TEST(SoundRoots, ABassLineIsHeardFromItsOpeningNote) {
  const KeyCase cases[] = {
      {"D minor i-VI-iv-v", 38, true, {0, 5, 3, 4}},
      {"E minor i-VI-VII-v", 40, true, {0, 5, 6, 4}},
      {"G major I-vi-IV-V", 43, false, {0, 5, 3, 4}},
  };
  // Beat, length in beats, semitones over the root.
  constexpr std::array<std::array<double, 3>, 5> kFigure = {
      {{0, 0.7, 0}, {0.75, 0.5, 0}, {1.5, 0.4, 7}, {2.5, 0.9, 0}, {3.5, 0.4, 12}}};
  testing_support::TempDir dir;
  int i = 0;
  for (const KeyCase& c : cases) {
    synthetic::Audio line = Silence(c.degrees.size());
    for (std::size_t bar = 0; bar < c.degrees.size(); ++bar) {
      int root = Degree(c.tonic, c.minor, c.degrees[bar]);
      if (root - c.tonic >= 7) root -= 12;
      for (const auto& [beat, beats, over] : kFigure) {
        AddTone(line, kBar * (static_cast<double>(bar) + beat / 4), kBar * beats / 4,
                root + static_cast<int>(over), 0.005, 0.4);
      }
    }
    const auto found = Heard(dir, "bass_loop_" + std::to_string(i++) + ".wav", line);
    EXPECT_EQ(found.root.value, c.tonic % 12) << c.what << ": " << Shown(found);
    EXPECT_FALSE(found.root.Unsure()) << c.what << ": " << Shown(found);
    EXPECT_EQ(found.rootMode, c.minor ? KeyMode::kMinor : KeyMode::kMajor)
        << c.what << ": " << Shown(found);
  }
}

// A sub line low in the bass, rich in harmonics (a saw), in tune: above
// 100 Hz only its upper harmonics sound, and the 5th, 7th, 9th... of them lie
// off the semitones, yet its key is sure.
TEST(SoundRoots, ASubLineRichInHarmonicsGivesItsKeySurely) {
  const KeyCase cases[] = {
      {"G minor i-VI-III-VII", 31, true, {0, 5, 2, 6}},
      {"F major I-vi-IV-V", 29, false, {0, 5, 3, 4}},
  };
  std::vector<double> saw;
  for (int h = 1; h <= 40; ++h) saw.push_back(1.0 / h);
  testing_support::TempDir dir;
  int i = 0;
  for (const KeyCase& c : cases) {
    synthetic::Audio line = Silence(c.degrees.size());
    for (std::size_t bar = 0; bar < c.degrees.size(); ++bar) {
      int root = Degree(c.tonic, c.minor, c.degrees[bar]);
      if (root - c.tonic >= 7) root -= 12;
      for (int eighth = 0; eighth < 8; ++eighth) {
        AddTone(line, kBar * (static_cast<double>(bar) + eighth / 8.0), kBar / 8 * 0.9, root, 0.005,
                1.0, saw);
      }
    }
    const auto found = Heard(dir, "sub_bass_loop_" + std::to_string(i++) + ".wav", line);
    EXPECT_EQ(found.root.value, c.tonic % 12) << c.what << ": " << Shown(found);
    EXPECT_FALSE(found.root.Unsure()) << c.what << ": " << Shown(found);
  }
}

// A bar of a bass line whose last note, below its first, rings on round the
// loop's start under the opening note: the note struck there opens it.
TEST(SoundRoots, ABassLinesOpeningIsTheNoteStruckNotTheLastOneRingingUnderIt) {
  const KeyCase cases[] = {
      {"C# minor i-i-iv-V", 37, true, {0, 0, 3, 4}},
      {"A major I-I-IV-V", 45, false, {0, 0, 3, 4}},
  };
  testing_support::TempDir dir;
  int i = 0;
  for (const KeyCase& c : cases) {
    synthetic::Audio line = Silence(1);
    for (std::size_t beat = 0; beat < c.degrees.size(); ++beat) {
      int root = Degree(c.tonic, c.minor, c.degrees[beat]);
      if (root - c.tonic >= 7) root -= 12;
      const bool last = beat + 1 == c.degrees.size();
      AddTone(line, kBar * static_cast<double>(beat) / 4, kBar * (last ? 0.5 : 0.2), root, 0.005,
              last ? 1.0 : 0.3);
    }
    const auto found = Heard(dir, "bass_loop_" + std::to_string(i++) + ".wav", line);
    EXPECT_EQ(found.root.value, c.tonic % 12) << c.what << ": " << Shown(found);
    EXPECT_FALSE(found.root.Unsure()) << c.what << ": " << Shown(found);
  }
}

// A bass line in octaves that leaves its tonic and comes home to it for the
// loop's last bar gives that tonic surely, though its notes alone fit the
// key a fifth below as well.
TEST(SoundRoots, ABassLineComingHomeGivesTheRootItLeftFrom) {
  const KeyCase c = {"G minor i-VI-VII-i", 43, true, {0, 5, 6, 0}};
  synthetic::Audio line = Silence(c.degrees.size());
  for (std::size_t bar = 0; bar < c.degrees.size(); ++bar) {
    int root = Degree(c.tonic, c.minor, c.degrees[bar]);
    if (root - c.tonic >= 7) root -= 12;
    for (int eighth = 0; eighth < 8; ++eighth) {
      AddTone(line, kBar * (static_cast<double>(bar) + eighth / 8.0), kBar / 8 * 0.9,
              root + (eighth % 2 ? 12 : 0), 0.005, 0.3);
    }
  }
  testing_support::TempDir dir;
  const auto found = Heard(dir, "bass_loop.wav", line);
  EXPECT_EQ(found.root.value, c.tonic % 12) << c.what << ": " << Shown(found);
  EXPECT_FALSE(found.root.Unsure()) << c.what << ": " << Shown(found);
}

// A lead whose eighth notes sway with vibrato, over nothing in the bass:
// its peaks smear in a long window, yet its key is heard.
TEST(SoundRoots, AVibratoLeadGivesItsKey) {
  constexpr double kEighth = 60.0 / 104 / 2;
  const std::array<int, 16> degrees = {0, 2, 4, 2, 3, 5, 3, 1, 4, 6, 4, 1, 0, 2, 4, 0};
  synthetic::Audio lead = Silence(2);
  lead.samples.resize(static_cast<std::size_t>(16 * kEighth * kRate));
  const auto n = lead.samples.size();
  double phase = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const auto step = static_cast<std::size_t>(t / kEighth);
    const double since = t - static_cast<double>(step) * kEighth;
    const double midi =
        Degree(70, false, degrees[step]) + 0.15 * std::sin(2 * synthetic::kPi * 5 * t);
    phase += 2.0 * synthetic::kPi * 440.0 * std::pow(2.0, (midi - 69) / 12.0) / kRate;
    double v = 0.0;
    for (int h = 1; h <= 4; ++h) v += std::sin(h * phase) / h;
    lead.samples[i] = static_cast<float>(0.2 * v * std::min(1.0, since / 0.01));
  }
  testing_support::TempDir dir;
  const auto found = Heard(dir, "lead_loop.wav", lead);
  EXPECT_EQ(found.root.value, 10) << Shown(found);
}

// A pad as bright as a saw, most of its sound in harmonics above the
// register of notes, keeps one tuning as no cymbal does: it has a key.
TEST(SoundRoots, ABrightPadGivesItsKey) {
  const std::vector<double> bright(14, 0.2);
  synthetic::Audio pad = Silence(4);
  for (std::size_t bar = 0; bar < 4; ++bar) {
    const int degree = std::array{0, 3, 4, 0}[bar];
    for (int third : {0, 2, 4})
      AddTone(pad, kBar * static_cast<double>(bar), kBar, Degree(60, false, degree + third), 0.01,
              100.0, bright);
  }
  testing_support::TempDir dir;
  const auto found = Heard(dir, "bright_pad_loop.wav", pad);
  EXPECT_EQ(found.root.value, 0) << Shown(found);
  EXPECT_FALSE(found.root.Unsure()) << Shown(found);
}

// A held lead as bright as a square wave, high up: most of its sound lies
// in harmonics above 2 kHz, yet its peaks are clear and in tune and it is
// held throughout, as no cymbal or hat is: it has a key.
TEST(SoundRoots, ABrightHeldLeadHighUpGivesItsKey) {
  constexpr double kEighth = 60.0 / 120 / 2;
  const std::array<int, 16> degrees = {0, 2, 4, 2, 3, 5, 3, 1, 4, 6, 4, 1, 0, 2, 4, 0};
  const std::vector<double> bright(6, 0.3);
  synthetic::Audio lead = Silence(2);
  for (std::size_t step = 0; step < degrees.size(); ++step)
    AddTone(lead, kEighth * static_cast<double>(step), kEighth * 1.05,
            Degree(77, false, degrees[step]), 0.01, 100.0, bright);
  testing_support::TempDir dir;
  const auto found = Heard(dir, "bright_lead_loop.wav", lead);
  EXPECT_EQ(found.root.value, 5) << Shown(found);
  EXPECT_FALSE(found.root.Unsure()) << Shown(found);
}

// Instruments are tuned to A 440: a loop or a note whose every partial lies
// a quarter-tone or so off is a bell or a drum shell tuned to no scale, or a
// sample detuned, and its root is between two notes, the other one its
// runner-up. A few cents off (a tape's drift, a synth's fine tune) keeps it
// sure.
TEST(SoundRoots, SoundTunedBetweenTheSemitonesGivesNoSureRoot) {
  enum class Kind { kChordLoop, kBellLoop, kNote };
  struct OffCase {
    const char* what;
    Kind kind;
    double semitones;  // off A 440
    bool sure;
  };
  const OffCase cases[] = {
      {"chords in tune", Kind::kChordLoop, 0.0, true},
      {"chords 8 cents sharp", Kind::kChordLoop, 0.08, true},
      {"chords a third of a semitone sharp", Kind::kChordLoop, 0.3, false},
      {"chords a quarter-tone flat", Kind::kChordLoop, -0.27, false},
      {"bell loop a quarter-tone flat", Kind::kBellLoop, -0.27, false},
      {"note in tune", Kind::kNote, 0.0, true},
      {"note 10 cents flat", Kind::kNote, -0.1, true},
      {"note a quarter-tone flat", Kind::kNote, -0.27, false},
  };
  testing_support::TempDir dir;
  int i = 0;
  for (const OffCase& c : cases) {
    synthetic::Audio sound;
    switch (c.kind) {
      case Kind::kChordLoop:
        sound = ChordLoop(57, true, {0, 5, 6, 0});
        break;
      case Kind::kBellLoop:
        sound = Struck(69, 4 * kBar, kBar / 4, 0.15);
        break;
      case Kind::kNote:
        sound.rate = kRate;
        sound.samples.assign(static_cast<std::size_t>(1.5 * kRate), 0.0f);
        AddTone(sound, 0.0, 1.5, 69, 0.003, 0.35, {1.0, 0.5, 0.3});
        break;
    }
    // The same samples played faster or slower: every partial moves as much.
    sound.rate = static_cast<int>(std::lround(kRate * std::pow(2.0, c.semitones / 12.0)));
    const std::string path = dir / ("detuned_" + std::to_string(i++) + ".wav");
    synthetic::WriteWave(path, sound);
    const auto found = AnalyzeFile(path, {.beats = c.kind != Kind::kNote, .root = true});
    if (c.sure) {
      EXPECT_EQ(found.root.value, 9) << c.what << ": " << Shown(found);
      EXPECT_FALSE(found.root.Unsure()) << c.what << ": " << Shown(found);
    } else if (found.root.value) {
      EXPECT_TRUE(found.root.Unsure()) << c.what << ": " << Shown(found);
      if (c.kind == Kind::kNote) {
        EXPECT_EQ(found.root.runnerUp, 8) << c.what << ": " << Shown(found);
      }
    }
  }
}

// A cowbell's two partials a semitone and an octave apart are no note's
// harmonics: its pitch is no sure root.
TEST(SoundRoots, ACowbellGivesNoSureNote) {
  synthetic::Audio bell;
  bell.rate = kRate;
  bell.samples.assign(static_cast<std::size_t>(0.8 * kRate), 0.0f);
  AddTone(bell, 0.0, 0.8, 74, 0.001, 0.12, {1.0});
  AddTone(bell, 0.0, 0.8, 87, 0.001, 0.12, {0.8});
  testing_support::TempDir dir;
  const std::string path = dir / "cowbell_hit.wav";
  synthetic::WriteWave(path, bell);
  const auto found = AnalyzeFile(path, {.root = true});
  EXPECT_TRUE(!found.root.value || found.root.Unsure()) << Shown(found);
}

// A struck bell's partials share no one tuning, as a drum's do; where its
// clear peaks name, as their key's tonic, the note the pitch tracker hears,
// the bell's note is sure. Where they name another note, it is not.
TEST(SoundRoots, ABellWhosePartialsNameItsNoteIsSure) {
  analysis::KeyGuess bell;
  bell.tonic = 3;
  bell.confidence = 1.0;
  bell.runnerUp = 8;
  bell.tonality = bell.upperTonality = 1.0;
  bell.lowShare = 0.005;
  bell.noteBandShare = 1.0;
  bell.tuning = 0.18;
  bell.dominance = 0.45;
  bell.sustain = 0.17;
  const analysis::HeardPitch note{.pitchClass = 3,
                                  .hertz = 155.6,
                                  .midi = 51.0,
                                  .pitchedShare = 0.95,
                                  .noteShare = 0.8,
                                  .runnerUp = 10};
  const auto heard = analysis::RootFromSound(bell, note, false);
  EXPECT_EQ(heard.root.value, 3);
  EXPECT_FALSE(heard.root.Unsure()) << heard.root.confidence;
  analysis::KeyGuess elsewhere = bell;
  elsewhere.tonic = 10;
  EXPECT_TRUE(analysis::RootFromSound(elsewhere, note, false).root.Unsure());
}

// A one-shot's octave is its fundamental's, however weak beside its even
// harmonics (a harp's); a chord's notes share a period far below them all,
// which is no note: the chord gives its key.
TEST(SoundRoots, AOneShotsNoteIsItsFundamentalsAndAChordsIsItsKey) {
  struct ShotCase {
    const char* what;
    std::vector<int> notes;
    std::vector<double> harmonics;
    int root;
    std::optional<int> midi;
  };
  const ShotCase cases[] = {
      {"harp D3, strong even harmonics", {50}, {0.1, 1.0, 0.08, 0.75}, 2, 50},
      {"flute D4", {62}, {1.0, 0.45, 0.1}, 2, 62},
      {"bass A1", {33}, {0.75, 0.87, 0.3, 0.2}, 9, 33},
      {"A minor stab, no bass", {57, 60, 64, 69}, {1.0, 0.5, 0.3, 0.2}, 9, std::nullopt},
  };
  testing_support::TempDir dir;
  int i = 0;
  for (const ShotCase& c : cases) {
    synthetic::Audio shot;
    shot.rate = kRate;
    shot.samples.assign(static_cast<std::size_t>(1.5 * kRate), 0.0f);
    for (int note : c.notes) AddTone(shot, 0.0, 1.5, note, 0.003, 0.35, c.harmonics);
    const std::string path = dir / ("shot_" + std::to_string(i++) + ".wav");
    synthetic::WriteWave(path, shot);
    const auto found = AnalyzeFile(path, {.root = true});
    EXPECT_EQ(found.root.value, c.root) << c.what << ": " << Shown(found);
    EXPECT_FALSE(found.root.Unsure()) << c.what << ": " << Shown(found);
    EXPECT_EQ(found.rootMidi, c.midi) << c.what << ": " << Shown(found);
  }
}

// An ensemble's detuned strings share one tuning loosely, yet above the
// bass their peaks stay on their semitones: the key stays sure. A sub's
// peaks as loosely tuned may lie on the next semitone: its key is unsure.
TEST(SoundRoots, LooseTuningCostsAKeyMoreInTheBass) {
  analysis::KeyGuess key;
  key.tonic = 11;
  key.minor = true;
  key.confidence = 1.0;
  key.runnerUp = 2;
  key.tonality = key.upperTonality = 0.45;
  key.noteBandShare = 0.95;
  key.tuning = 0.44;
  key.dominance = 0.25;
  key.sustain = 1.0;
  key.fit = {};
  key.lowShare = 0.0;
  const auto strings = analysis::RootFromSound(key, std::nullopt, true);
  EXPECT_EQ(strings.root.value, 11);
  EXPECT_FALSE(strings.root.Unsure()) << strings.root.confidence;
  key.lowShare = 0.95;
  const auto sub = analysis::RootFromSound(key, std::nullopt, true);
  EXPECT_EQ(sub.root.value, 11);
  EXPECT_TRUE(sub.root.Unsure()) << sub.root.confidence;
}

// A clear sub line's loosely tuned peaks are its upper harmonics': its key
// stays sure, unless its opening beat holds no one note, or the pitch heard
// at its start lies a semitone from the key's tonic.
TEST(SoundRoots, AClearSubLinesKeyAsksLessOfItsTuning) {
  analysis::KeyGuess key;
  key.tonic = 7;
  key.minor = true;
  key.confidence = 1.0;
  key.runnerUp = 0;
  key.tonality = 0.97;
  key.upperTonality = 0.95;
  key.lowShare = 0.95;
  key.noteBandShare = 0.99;
  key.tuning = 0.38;
  key.dominance = 0.25;
  key.sustain = 0.9;
  key.strikes = 20;
  key.openingOnItsRoot = true;
  const auto line = analysis::RootFromSound(key, std::nullopt, true);
  EXPECT_EQ(line.root.value, 7);
  EXPECT_FALSE(line.root.Unsure()) << line.root.confidence;
  analysis::KeyGuess sliding = key;
  sliding.openingOnItsRoot = false;
  EXPECT_TRUE(analysis::RootFromSound(sliding, std::nullopt, true).root.Unsure());
  analysis::HeardPitch below{.pitchClass = 6,
                             .hertz = 46.2,
                             .midi = 30.0,
                             .pitchedShare = 0.6,
                             .noteShare = 0.65,
                             .runnerUp = 7};
  EXPECT_TRUE(analysis::RootFromSound(key, below, true).root.Unsure());
}

// In the bass the pitch tracker tells a note from the next more finely
// than the spectrum's bins: a key that disagrees with the note heard most
// in a bass line is in doubt, the note its runner-up. Over chords, whose
// lowest note moves with them, the key stands.
TEST(SoundRoots, AKeyDisagreeingWithTheNoteHeardInTheBassIsUnsure) {
  analysis::KeyGuess key;
  key.tonic = 4;
  key.confidence = 1.0;
  key.runnerUp = 9;
  key.tonality = 0.95;
  key.upperTonality = 0.9;
  key.lowShare = 0.9;
  key.noteBandShare = 0.99;
  key.tuning = 0.75;
  key.dominance = 0.25;
  key.sustain = 0.9;
  key.strikes = 20;
  key.openingOnItsRoot = true;
  const analysis::HeardPitch note{.pitchClass = 11,
                                  .hertz = 61.7,
                                  .midi = 35.0,
                                  .pitchedShare = 0.6,
                                  .noteShare = 0.65,
                                  .runnerUp = 4};
  const auto line = analysis::RootFromSound(key, note, true);
  EXPECT_TRUE(line.root.Unsure()) << line.root.confidence;
  EXPECT_EQ(line.root.runnerUp, 11);
  analysis::KeyGuess chords = key;
  chords.lowShare = 0.1;
  EXPECT_FALSE(analysis::RootFromSound(chords, note, true).root.Unsure());
}

// A lead with no bass under it, clearly in tune and moving among its notes,
// names the one note its key and the key a fifth away disagree on: a
// smaller margin over that neighbour makes it sure; so over its relative
// major, a minor key's, ahead against the profiles' leaning to the major.
// Not a major key over its relative, not under a bass, not where it dwells
// on one note, not loosely tuned.
TEST(SoundRoots, ABareLinesKeyAsksLessMarginOverItsNearestKeys) {
  analysis::KeyGuess lead;
  lead.tonic = 9;
  lead.confidence = 0.4;
  lead.runnerUp = 4;
  lead.tonality = lead.upperTonality = 0.95;
  lead.noteBandShare = 0.85;
  lead.tuning = 0.9;
  lead.dominance = 0.25;
  lead.sustain = 1.0;
  lead.lowShare = 0.0;
  struct Neighbour {
    bool minor;
    int runnerUp;
  };
  for (const Neighbour n :
       {Neighbour{false, 4}, Neighbour{false, 2}, Neighbour{true, 4}, Neighbour{true, 0}}) {
    analysis::KeyGuess key = lead;
    key.minor = n.minor;
    key.runnerUp = n.runnerUp;
    const auto heard = analysis::RootFromSound(key, std::nullopt, true);
    EXPECT_EQ(heard.root.value, 9);
    EXPECT_FALSE(heard.root.Unsure())
        << n.minor << " " << n.runnerUp << " " << heard.root.confidence;
  }
  struct Case {
    const char* what;
    void (*change)(analysis::KeyGuess&);
  };
  const Case unsure[] = {
      {"major over its relative", [](analysis::KeyGuess& k) { k.runnerUp = 6; }},
      {"a semitone below", [](analysis::KeyGuess& k) { k.runnerUp = 8; }},
      {"over a bass", [](analysis::KeyGuess& k) { k.lowShare = 0.3; }},
      {"on one note", [](analysis::KeyGuess& k) { k.dominance = 0.45; }},
      {"loosely tuned", [](analysis::KeyGuess& k) { k.tuning = 0.7; }},
  };
  for (const Case& c : unsure) {
    analysis::KeyGuess key = lead;
    c.change(key);
    const auto heard = analysis::RootFromSound(key, std::nullopt, true);
    EXPECT_EQ(heard.root.value, 9) << c.what;
    EXPECT_TRUE(heard.root.Unsure()) << c.what << " " << heard.root.confidence;
  }
}

// A kick's body sweeps down through the lowest notes as it dies: heard off
// its note in a fifth of its frames or more, down there it is a drum's note,
// never sure. An 808 holds its note; a piano's low note, an octave higher,
// wavers in the tracker but keeps its own.
TEST(SoundRoots, AOneShotGlidingLowIsADrumsNote) {
  analysis::KeyGuess hit;
  hit.tonic = 4;
  hit.confidence = 1.0;
  hit.runnerUp = 9;
  hit.tonality = 0.96;
  hit.upperTonality = 0.7;
  hit.lowShare = 0.99;
  hit.noteBandShare = 1.0;
  hit.tuning = 0.47;
  hit.dominance = 0.76;
  hit.chordShare = 0.13;
  hit.sustain = 0.5;
  struct Case {
    double hertz;
    double noteShare;
    bool sure;
  };
  for (const Case c : {Case{41.2, 0.75, false}, Case{41.2, 0.95, true}, Case{82.4, 0.75, true}}) {
    const analysis::HeardPitch note{.pitchClass = 4,
                                    .hertz = c.hertz,
                                    .midi = 69.0 + 12.0 * std::log2(c.hertz / 440.0),
                                    .pitchedShare = 1.0,
                                    .noteShare = c.noteShare,
                                    .runnerUp = 3};
    const auto heard = analysis::RootFromSound(hit, note, false);
    EXPECT_EQ(heard.root.value, 4) << c.hertz << " " << c.noteShare;
    EXPECT_EQ(heard.root.Unsure(), !c.sure)
        << c.hertz << " " << c.noteShare << " " << heard.root.confidence;
  }
}

TEST(SoundRoots, ANamedKeyStandsUnlessTheSoundLeavesItNoPlace) {
  struct NameCase {
    const char* name;
    int root;
    bool unsure;
  };
  // The sound is C major, I-IV-V-I.
  const NameCase cases[] = {
      {"Chords C 120bpm.wav", 0, false},
      {"Chords Am 120bpm.wav", 9, false},  // its relative: the same notes
      {"Chords F# 120bpm.wav", 6, true},
  };
  testing_support::TempDir dir;
  for (const NameCase& c : cases) {
    const auto found = Heard(dir, c.name, ChordLoop(60, false, {0, 3, 4, 0}));
    EXPECT_EQ(found.root.value, c.root) << c.name << ": " << Shown(found);
    EXPECT_EQ(found.root.source, Source::kName) << c.name;
    EXPECT_EQ(found.root.Unsure(), c.unsure) << c.name << ": " << Shown(found);
    if (c.unsure) {
      EXPECT_EQ(found.root.runnerUp, 0) << c.name << ": " << Shown(found);
    }
  }
}

TEST(SoundRoots, TunedDrumsInABeatGiveNoNoteAndAnEightOhEightGivesItsNote) {
  testing_support::TempDir dir;
  // Bongo-like hits on D6, every eighth note for two bars at 100 BPM.
  const std::string bongos = dir / "bongos_n001.wav";
  synthetic::WriteWave(bongos, Struck(86, 4.8, 0.3, 0.04));
  const auto drum = AnalyzeFile(bongos, {.beats = true, .root = true});
  EXPECT_TRUE(!drum.root.value || drum.root.Unsure()) << Shown(drum);

  // A house beat whose kick rings on A1 under its claps and hats.
  synthetic::Audio house = synthetic::DrumLoop(120, 2, 2, kRate, 4);
  const synthetic::Audio tail = Struck(33, 4.0, 0.5, 0.15);
  for (std::size_t i = 0; i < house.samples.size() && i < tail.samples.size(); ++i)
    house.samples[i] = 0.5f * (house.samples[i] + tail.samples[i]);
  const std::string kick = dir / "house_n003.wav";
  synthetic::WriteWave(kick, house);
  const auto tuned = AnalyzeFile(kick, {.beats = true, .root = true});
  EXPECT_TRUE(!tuned.root.value || tuned.root.Unsure()) << Shown(tuned);

  const std::string sub = dir / "808_n002.wav";
  synthetic::WriteWave(sub, Struck(32, 1.5, 10.0, 0.5));
  const auto note = AnalyzeFile(sub, {.root = true});
  EXPECT_EQ(note.root.value, 8) << Shown(note);
  EXPECT_FALSE(note.root.Unsure()) << Shown(note);
  EXPECT_EQ(note.rootMidi, 32) << Shown(note);
}

// Chord stabs whose root is doubled in octaves put most of their chroma on
// the root, as a tuned drum does on its note, but a tenth or more on their
// third or fifth, clear and in tune: a key, not a drum. A drum's ring, as
// much on one note, leaves little beside it.
TEST(SoundRoots, StabsWithTheirRootDoubledAreChordsNotADrum) {
  analysis::KeyGuess stabs;
  stabs.tonic = 8;
  stabs.minor = true;
  stabs.confidence = 1.0;
  stabs.runnerUp = 3;
  stabs.tonality = stabs.upperTonality = 0.98;
  stabs.noteBandShare = 0.99;
  stabs.tuning = 0.97;
  stabs.dominance = 0.66;
  stabs.chordShare = 0.14;
  stabs.sustain = 0.47;
  stabs.strikes = 0;
  const auto chords = analysis::RootFromSound(stabs, std::nullopt, true);
  EXPECT_EQ(chords.root.value, 8);
  EXPECT_FALSE(chords.root.Unsure()) << chords.root.confidence;
  analysis::KeyGuess drum = stabs;
  drum.chordShare = 0.02;
  EXPECT_FALSE(analysis::RootFromSound(drum, std::nullopt, true).root.value);
}

// A hand drum's skin: a slap of noise in the note band, and a ring on one
// note whose modes lie off its harmonics and whose pitch falls as it dies,
// struck every eighth note for two bars at 100 BPM.
synthetic::Audio HandDrumLoop(int midi) {
  synthetic::Audio a;
  a.rate = kRate;
  const double step = 0.3;
  a.samples.assign(static_cast<std::size_t>(16 * step * kRate), 0.0f);
  const double f = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  const std::array<double, 3> modes = {1.0, 1.59, 2.14};
  const std::array<double, 3> levels = {1.0, 0.3, 0.2};
  std::mt19937 rng(5);
  std::normal_distribution<double> noise(0.0, 1.0);
  for (int hit = 0; hit < 16; ++hit) {
    const auto from = static_cast<std::size_t>(hit * step * kRate);
    const double gain = hit % 2 == 0 ? 0.5 : 0.3;
    std::array<double, 3> phase{};
    double slap = 0.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.25 * kRate); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double glide = 1.0 + 0.05 * std::exp(-t * 25.0);
      double v = 0.0;
      for (std::size_t m = 0; m < modes.size(); ++m) {
        phase[m] += 2.0 * synthetic::kPi * f * glide * modes[m] / kRate;
        v += levels[m] * std::sin(phase[m]) * std::exp(-t * std::sqrt(modes[m]) / 0.08);
      }
      slap += 0.15 * (noise(rng) - slap);  // the slap's noise, dulled
      v += 3.0 * slap * std::exp(-t * 40.0);
      a.samples[from + i] += static_cast<float>(gain * v);
    }
  }
  return a;
}

// A loop of hand drums tuned to one note is a drum beat, not a part in a
// key: it gets no root, where it was written sure before.
TEST(SoundRoots, AHandDrumLoopGivesNoRoot) {
  testing_support::TempDir dir;
  const auto found = Heard(dir, "hand_drums_n004.wav", HandDrumLoop(70));
  EXPECT_FALSE(found.root.value) << Shown(found);
}

// What tells a drum's or a percussion hit's brief pitched ring from an
// instrument's notes, as the sound's measures show it (from recorded kits
// and sampled instruments).
TEST(SoundRoots, StruckUnpitchedSoundsGiveNoSureRootWhileNotesKeepTheirs) {
  enum class Expect { kNone, kUnsure, kSure };
  struct RingCase {
    const char* what;
    bool runsOn;
    double tonality, upperTonality, lowShare, tuning, dominance, sustain, keyConfidence;
    std::optional<double> noteShare;  // the pitch tracker's one note, if heard
    double pitchedShare;
    Expect expect;
    double hertz = 466.16;  // the one note's
  };
  const RingCase cases[] = {
      // One note struck, dying away in its hits' noise, no harmony over it.
      {"bongo loop", true, 0.31, 0.31, 0.0, 0.76, 0.44, 0.24, 0.17, 1.0, 0.70, Expect::kNone},
      // Over one bar the drum's ring alone fits a key on its note, as sure
      // as chords would; no bass line under it, no note in the bass.
      {"bongo loop, one bar", true, 0.37, 0.37, 0.0, 0.65, 0.39, 0.29, 0.85, 1.0, 0.61,
       Expect::kNone},
      // A clean skin rings nearly as one sine, all one pitch class, where an
      // instrument's note carries its harmonics.
      {"bongo loop, one bar, a clean ring", true, 0.91, 0.91, 0.0, 0.85, 0.93, 0.70, 1.0, 0.96,
       0.88, Expect::kNone, 459.4},
      // The same one note, clean: a line on its root.
      {"pluck on one note", true, 0.95, 0.95, 0.0, 0.9, 0.44, 0.35, 0.3, 1.0, 0.9, Expect::kSure},
      // An 808 on one note under a track's chords, which make the key.
      {"trap track", true, 0.57, 0.94, 0.79, 0.75, 0.20, 0.56, 0.96, 0.95, 0.6, Expect::kSure},
      // Its sub below the register where the peaks' share is weighed.
      {"trap track, a deep 808", true, 0.35, 0.96, 0.06, 0.72, 0.29, 0.56, 0.96, 0.97, 0.66,
       Expect::kSure, 58.27},
      // Cymbals' modes agree loosely on their semitones; a pad's chorus too,
      // but it is held.
      {"hats loop", true, 0.72, 0.72, 0.0, 0.34, 0.35, 0.37, 1.0, {}, 0.0, Expect::kNone},
      {"chorused pad", true, 0.72, 0.72, 0.0, 0.40, 0.35, 0.9, 1.0, {}, 0.0, Expect::kSure},
      // Hats dense enough to keep the level up half the time, not held.
      {"busy hats loop", true, 0.67, 0.67, 0.0, 0.40, 0.30, 0.59, 0.88, {}, 0.0, Expect::kUnsure},
      {"hat", false, 0.72, 0.63, 0.43, 0.46, 0.24, 0.25, 1.0, {}, 0.0, Expect::kNone},
      // A ride or a crash ringing over a kit's kicks and snares: clear peaks
      // above the bass over noise below, loosely tuned (from a shuffle groove
      // and a crash cut off while it rings); a lead held over drums is as
      // clear below as above.
      {"ride over a kit", true, 0.49, 0.75, 0.01, 0.45, 0.43, 0.72, 1.0, {}, 0.0, Expect::kNone},
      {"crash cut off", false, 0.79, 1.0, 0.16, 0.54, 0.23, 0.54, 1.0, {}, 0.0, Expect::kNone},
      {"lead over drums", true, 0.75, 0.76, 0.01, 0.45, 0.30, 0.95, 1.0, {}, 0.0, Expect::kSure},
      // A snare's ringing wires and shell give a few peaks that agree by
      // chance; a struck chord's notes agree clearly.
      {"snare", false, 0.81, 0.81, 0.0, 0.69, 0.31, 0.27, 1.0, {}, 0.0, Expect::kUnsure},
      {"plucked chord", false, 1.0, 1.0, 0.0, 0.95, 0.35, 0.3, 1.0, {}, 0.0, Expect::kSure},
      // A kick's body in the bass with nothing pitched above it, or barely.
      {"kick", false, 0.99, 0.30, 1.0, 0.30, 0.98, 0.25, 1.0, 1.0, 0.94, Expect::kUnsure},
      {"kick, a click on top", false, 0.99, 0.53, 1.0, 0.73, 0.60, 0.13, 0.24, 0.89, 0.76,
       Expect::kUnsure},
      {"808", false, 1.0, 1.0, 1.0, 0.9, 0.86, 0.52, 1.0, 0.97, 0.99, Expect::kSure},
      {"synth bass note, short", false, 1.0, 1.0, 0.91, 0.81, 0.77, 0.12, 1.0, 1.0, 1.0,
       Expect::kSure},
      {"harp note", false, 1.0, 1.0, 0.0, 0.98, 0.91, 0.16, 1.0, 1.0, 1.0, Expect::kSure},
      {"kalimba note", false, 0.99, 0.70, 0.99, 0.81, 0.92, 0.23, 1.0, 0.80, 0.94, Expect::kSure},
  };
  for (const RingCase& c : cases) {
    analysis::KeyGuess key;
    key.tonic = 10;
    key.runnerUp = 3;
    key.confidence = c.keyConfidence;
    key.tonality = c.tonality;
    key.upperTonality = c.upperTonality;
    key.lowShare = c.lowShare;
    key.noteBandShare = 1.0;
    key.tuning = c.tuning;
    key.dominance = c.dominance;
    key.sustain = c.sustain;
    key.strikes = c.runsOn ? 16 : 0;
    std::optional<analysis::HeardPitch> pitch;
    if (c.noteShare) {
      pitch = analysis::HeardPitch{.pitchClass = 10,
                                   .hertz = c.hertz,
                                   .midi = 69.0 + 12.0 * std::log2(c.hertz / 440.0),
                                   .pitchedShare = c.pitchedShare,
                                   .noteShare = *c.noteShare,
                                   .runnerUp = 3};
    }
    const auto heard = analysis::RootFromSound(key, pitch, c.runsOn);
    switch (c.expect) {
      case Expect::kNone:
        EXPECT_FALSE(heard.root.value) << c.what << ": " << heard.root.confidence;
        break;
      case Expect::kUnsure:
        EXPECT_TRUE(!heard.root.value || heard.root.Unsure())
            << c.what << ": " << heard.root.confidence;
        break;
      case Expect::kSure:
        EXPECT_EQ(heard.root.value, 10) << c.what;
        EXPECT_FALSE(heard.root.Unsure()) << c.what << ": " << heard.root.confidence;
        break;
    }
  }
}

}  // namespace
