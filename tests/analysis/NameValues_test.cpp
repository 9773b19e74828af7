// SPDX-License-Identifier: GPL-3.0-or-later
// Tempo and key read from real-looking sample-pack names, and the names
// that must give nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "analysis/NameValues.h"
#include "engine/Notes.h"

namespace {

using analysis::FileStem;
using analysis::KeyFromName;
using analysis::TempoFromName;

// One row of the table: a file name and what must be read from it. An empty `tempo` or a null
// `key` is an expectation too: the name must give nothing there, not that the value goes
// unchecked.
struct NameCase {
  const char* name;
  std::optional<double> tempo;
  const char* key;  // "C#m", "C 48" (with the octave a name writes), ... or nullptr
};

// Flattens a key to one string so that root, mode and octave are compared at once and a failure
// prints readably. Roots are spelled with sharps, so a row for "Db" expects "C#", and "Cb1"
// expects "B 23": C1 is 24 and the flat takes it one below, into the octave beneath.
std::string Shown(const std::optional<analysis::NamedKey>& key) {
  if (!key) return "none";
  return std::string(engine::NoteName(key->note)) + (key->minor ? "m" : "") +
         (key->midi ? " " + std::to_string(*key->midi) : "");
}

class NameTable : public testing::TestWithParam<NameCase> {};

TEST_P(NameTable, ReadsTempoAndKey) {
  const NameCase& c = GetParam();
  const std::string stem = FileStem(std::string("/lib/pack/") + c.name);
  // Compared as optionals, exactly: a tempo found where none is expected fails just as a wrong
  // number does.
  EXPECT_EQ(TempoFromName(stem), c.tempo) << c.name;
  // A tempo is marked as one only with "bpm" beside it.
  const bool marked = std::string(c.name).find("bpm") != std::string::npos ||
                      std::string(c.name).find("BPM") != std::string::npos;
  // Both halves matter: "Mashup 120bpm into 140bpm" has the letters but gives no tempo, so it must
  // not count as marked, while "Drum Loop 124 Funky" gives 124 unmarked.
  EXPECT_EQ(analysis::TempoMarkedInName(stem), marked && c.tempo.has_value()) << c.name;
  // A null `key` becomes "none", the text `Shown` gives for no key, since a string can't be
  // compared with a null pointer.
  EXPECT_EQ(Shown(KeyFromName(stem)), c.key ? c.key : "none") << c.name;
}

// Tempo and key are judged apart: two differing keys in "Em_Arp_140bpm_Bbm" cancel the key but
// leave 140 standing.
INSTANTIATE_TEST_SUITE_P(
    SamplePackNames, NameTable,
    testing::Values(
        NameCase{"Bass_Loop_Am_128bpm.wav", 128, "Am"},
        NameCase{"Synth Stab F#m 140 BPM.WAV", 140, "F#m"},
        NameCase{"Chords_120_BPM_Db.wav", 120, "C#"}, NameCase{"BPM128_Lead_Cmin.wav", 128, "Cm"},
        NameCase{"bpm-90 Keys Amaj.wav", 90, "A"},
        NameCase{"Pad - A minor - 100bpm.wav", 100, "Am"},
        NameCase{"Guitar_Ab-major_92.5bpm.wav", 92.5, "G#"},
        NameCase{"Piano Key of E 75 bpm.wav", 75, "E"}, NameCase{"Loop128bpm_Dm.wav", 128, "Dm"},
        NameCase{"Beat bpm_95 (wet).wav", 95, nullptr},
        NameCase{"Mashup 120bpm into 140bpm.wav", std::nullopt, nullptr},
        NameCase{"Kick 808.wav", std::nullopt, nullptr},
        NameCase{"Vol 2 Kick 808 C.wav", std::nullopt, "C"},
        NameCase{"Take 3.wav", std::nullopt, nullptr},
        NameCase{"B-side Groove.wav", std::nullopt, nullptr},
        NameCase{"FX Riser 01.wav", std::nullopt, nullptr},
        NameCase{"Take B Guitar.wav", std::nullopt, nullptr},
        NameCase{"A Day In Dub 96.wav", 96, nullptr},
        NameCase{"Drum Loop 124 Funky.wav", 124, nullptr},
        NameCase{"Loop_01_Tight.wav", std::nullopt, nullptr},
        NameCase{"Vol 120 Snare.wav", std::nullopt, nullptr},
        NameCase{"Break 90 Take 2 Loop 174.wav", std::nullopt, nullptr},
        NameCase{"Hats 24bit 44.1kHz.wav", std::nullopt, nullptr},
        NameCase{"Piano_C3.wav", std::nullopt, "C 48"},
        NameCase{"Organ_Shot_D#4.wav", std::nullopt, "D# 63"},
        NameCase{"Pluck Bb2.wav", std::nullopt, "A# 46"},
        NameCase{"Sub_Cb1.wav", std::nullopt, "B 23"},
        NameCase{"Bass_Eb_to_Gm.wav", std::nullopt, nullptr},
        NameCase{"Dub Chords Gm 85.wav", 85, "Gm"}, NameCase{"Em_Arp_140bpm_Bbm.wav", 140, nullptr},
        NameCase{"Sub Bass C\xE2\x99\xAF 130bpm.wav", 130, "C#"},
        NameCase{"Broken \xFF\xFE name 100bpm E.wav", 100, "E"}));

TEST(FileStem, DropsTheFolderAndAnyCaseOfTheEnding) {
  EXPECT_EQ(FileStem("/a/b/Loop 120bpm.WaV"), "Loop 120bpm");
  EXPECT_EQ(FileStem("name.wav.bak"), "name.wav.bak");
  // A name that is nothing but the ending is kept whole, not cut to an empty stem.
  EXPECT_EQ(FileStem(".wav"), ".wav");
}

}  // namespace
