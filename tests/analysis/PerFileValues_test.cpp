// SPDX-License-Identifier: GPL-3.0-or-later
// From what a file holds to the values its chunk gets, and what --analyze
// prints for a small mixed folder.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/PerFileValues.h"
#include "cli/AnalyzeCommand.h"
#include "cli/TagCommand.h"
#include "support/TempDir.h"
#include "tests/analysis/SyntheticAudio.h"

namespace {

using analysis::AutoChoice;
using analysis::FileAnalysis;
using analysis::Source;

// The fixed 8 beats stand when `beats` is false; when it is true the file's own count replaces
// them, so a result of 16 or 4 shows that the value came from the file.
AutoChoice Loop(bool beats, bool root) {
  AutoChoice c;
  c.panel.choice = 1;
  c.panel.beats = 8;
  c.beats = beats;
  c.root = root;
  return c;
}

// The panel gets no tempo here, so a tempo seen in a result must have come from the file.
AutoChoice Disk(bool tempo, bool root) {
  AutoChoice c;
  c.panel.choice = 2;
  c.tempo = tempo;
  c.root = root;
  return c;
}

// An empty argument becomes a finding with source kNothing and confidence 0, a given one is
// certain at 1.0. Roots are credited to the name, beats and tempo to the sound; a case that needs
// another source for its root changes it afterwards through Unsure.
FileAnalysis Found(std::optional<int> beats, std::optional<int> root, std::optional<double> tempo) {
  FileAnalysis f;
  f.beats = {beats, beats ? Source::kSound : Source::kNothing, beats ? 1.0 : 0.0, {}};
  f.root = {root, root ? Source::kName : Source::kNothing, root ? 1.0 : 0.0, {}};
  f.tempo = {tempo, tempo ? Source::kSound : Source::kNothing, tempo ? 1.0 : 0.0, {}};
  return f;
}

// The same, each value found heard without certainty, with a runner-up.
FileAnalysis Unsure(FileAnalysis f, Source source = Source::kSound) {
  // Beats and root both hold an optional int, so one loop can point at either; tempo holds a
  // double and is handled on its own below. A finding without a value is left as it is.
  for (auto* found : {&f.beats, &f.root}) {
    if (found->value) {
      found->source = source;
      // The arithmetic just gives a predictable second value: 16 beats give 32 % 12 + 1 = 9, and
      // root 9 (A) gives 18 % 12 + 1 = 7 (G). The reasons expected in the table below spell these
      // out, so changing the formula means changing them too.
      found->confidence = 0.1, found->runnerUp = *found->value * 2 % 12 + 1;
    }
  }
  // The tempo's rival is its double, 255.0 for 127.5. `source` is not applied here, so the tempo
  // keeps the source Found gave it.
  if (f.tempo.value) f.tempo.confidence = 0.1, f.tempo.runnerUp = *f.tempo.value * 2;
  return f;
}

// Changes its own copy and returns it, so a table row can wrap Loop or Disk in place.
AutoChoice Accepting(AutoChoice c) {
  c.acceptUnsure = true;
  return c;
}

TEST(PerFileValues, AsksOnlyForWhatTheChoiceTakesFromTheFile) {
  EXPECT_TRUE(analysis::RequestFor(Loop(true, false)).beats);
  EXPECT_FALSE(analysis::RequestFor(Loop(false, true)).beats);
  EXPECT_TRUE(analysis::RequestFor(Loop(false, true)).root);
  EXPECT_FALSE(analysis::RequestFor(Disk(false, true)).root);  // no root without a tempo
  EXPECT_TRUE(analysis::RequestFor(Disk(true, true)).root);
  EXPECT_TRUE(analysis::RequestFor(Disk(true, false)).tempo);
  // All three flags are set but the panel's choice stays at its default, and nothing is asked for:
  // flags count only under a choice that uses them.
  AutoChoice oneShot;
  oneShot.beats = oneShot.root = oneShot.tempo = true;
  const auto none = analysis::RequestFor(oneShot);
  EXPECT_FALSE(none.beats || none.root || none.tempo);
}

TEST(PerFileValues, FillsThePanelWithEachFilesOwnValues) {
  struct Case {
    const char* what;
    AutoChoice choice;
    FileAnalysis found;
    // In a refused row all four are empty. In a row with a panel, empty beats or tempo are not
    // compared, while an empty root is expected to be 0.
    std::optional<int> beats, loopRoot, diskRoot, tempoThousandths;
    const char* missing;
  };
  // Roots enter the panel as pitch class plus one, which leaves 0 to mean no root: A, 9, becomes
  // 10 and C, 0, becomes 1. Tempos enter as thousandths of a BPM; 45.25 is doubled to 90.5 first
  // and gives 90500.
  const Case cases[] = {
      {"loop, beats and root found", Loop(true, true), Found(16, 9, {}), 16, 10, 0, {}, ""},
      {"loop, no root found: no root", Loop(true, true), Found(16, {}, {}), 16, 0, 0, {}, ""},
      {"loop, fixed beats, root found", Loop(false, true), Found({}, 0, {}), 8, 1, 0, {}, ""},
      {"loop, no beats: untagged",
       Loop(true, true),
       Found({}, 9, {}),
       {},
       {},
       {},
       {},
       "no beats found"},
      {"disk, tempo and root", Disk(true, true), Found({}, 11, 127.5), {}, 0, 12, 127500, ""},
      {"disk, slow tempo doubled", Disk(true, false), Found({}, {}, 45.25), {}, 0, 0, 90500, ""},
      {"loop, unsure beats: untagged",
       Loop(true, false),
       Unsure(Found(16, {}, {})),
       {},
       {},
       {},
       {},
       "unsure of its beats (16 heard, 9 also fits)"},
      {"loop, unsure beats accepted",
       Accepting(Loop(true, false)),
       Unsure(Found(16, {}, {})),
       16,
       0,
       0,
       {},
       ""},
      {"loop, unsure root: untagged",
       Loop(false, true),
       Unsure(Found({}, 9, {})),
       {},
       {},
       {},
       {},
       "unsure of its root note (A heard, G also fits)"},
      {"loop, a named root the sound leaves in doubt: untagged",
       Loop(false, true),
       Unsure(Found({}, 9, {}), Source::kName),
       {},
       {},
       {},
       {},
       "unsure of its root note (A named, G also fits)"},
      {"disk, unsure tempo: untagged",
       Disk(true, false),
       Unsure(Found({}, {}, 127.5)),
       {},
       {},
       {},
       {},
       "unsure of its tempo (127.5 heard, 255.0 also fits)"},
      {"disk, unsure tempo accepted",
       Accepting(Disk(true, false)),
       Unsure(Found({}, {}, 127.5)),
       {},
       0,
       0,
       127500,
       ""},
      {"loop, more beats than a loop may hold",
       Accepting(Loop(true, false)),
       Found(15360, {}, {}),
       {},
       {},
       {},
       {},
       "15360 beats, more than a loop may hold (10000)"},
      {"disk, no tempo: untagged",
       Disk(true, false),
       Found({}, {}, {}),
       {},
       {},
       {},
       {},
       "no tempo found"},
  };
  for (const Case& c : cases) {
    const auto values = analysis::ValuesFor(c.choice, c.found);
    EXPECT_EQ(values.missing, c.missing) << c.what;
    // Each term asks whether the optional holds a value, not whether that value is non-zero, so a
    // loopRoot of 0 still announces a panel. diskRoot is not consulted: a new row giving that
    // alone would be taken for a refusal.
    ASSERT_EQ(values.panel.has_value(), c.beats || c.tempoThousandths || c.loopRoot) << c.what;
    if (!values.panel) continue;
    if (c.beats) {
      EXPECT_EQ(values.panel->beats, *c.beats) << c.what;
    }
    EXPECT_EQ(values.panel->loopRoot, c.loopRoot.value_or(0)) << c.what;
    EXPECT_EQ(values.panel->diskRoot, c.diskRoot.value_or(0)) << c.what;
    if (c.tempoThousandths) {
      EXPECT_EQ(values.panel->tempoTicked, 1) << c.what;
      EXPECT_EQ(values.panel->tempoThousandths, *c.tempoThousandths) << c.what;
    }
  }
}

// The piece the window and quorvane-tag share: values, or why a file is left.
TEST(PerFileValues, OwnValuesTellWhatWasFoundOrWhyTheFileIsLeft) {
  testing_support::TempDir dir;
  const std::string named = dir / "Bass Am 120bpm.wav";
  // Two seconds at the named 120 BPM make 2 * 120 / 60 = 4 beats, a whole count, so the name's
  // tempo fits the file's length.
  synthetic::WriteWave(named, synthetic::HeldNote(45, 2.0, 1, 22050), 2);
  const auto own = analysis::OwnValuesOf(named, Loop(true, true));
  ASSERT_TRUE(own.panel);
  EXPECT_EQ(own.panel->beats, 4);
  EXPECT_EQ(own.panel->loopRoot, 10);  // A
  EXPECT_EQ(own.found.beats.source, Source::kName);

  const std::string noise = dir / "noise.wav";
  synthetic::WriteWave(noise, synthetic::WhiteNoise(2.0, 22050, 9));
  const auto left = analysis::OwnValuesOf(noise, Disk(true, false));
  EXPECT_FALSE(left.panel);
  // Neither this file nor the broken one below gets a panel; the result is what tells a readable
  // file with nothing found from one that could not be analysed.
  EXPECT_EQ(left.untagged.result, engine::Result::LeftUntagged);
  EXPECT_EQ(left.untagged.reason, "no tempo found in its name or its sound; left untagged");

  // The failure comes back as a result with a reason instead of an exception, so a caller going
  // through many files can carry on.
  const auto failed = analysis::OwnValuesOf(dir.Write("broken.wav", {'n', 'o'}), Loop(true, false));
  EXPECT_FALSE(failed.panel);
  EXPECT_EQ(failed.untagged.result, engine::Result::Failed);
  EXPECT_FALSE(failed.untagged.reason.empty());
}

TEST(AnalyzeCommand, PrintsEachFilesValuesAndChangesNothing) {
  testing_support::TempDir dir;
  const std::string named = dir / "Bass Am 120bpm.wav";
  synthetic::WriteWave(named, synthetic::HeldNote(45, 2.0, 1, 22050), 2);
  const std::string heard = dir / "groove_n001.wav";
  synthetic::WriteWave(heard, synthetic::DrumLoop(100, 2, 0, 22050, 5));
  const std::string noise = dir / "noise_n002.wav";
  synthetic::WriteWave(noise, synthetic::WhiteNoise(2.0, 22050, 9));
  const std::string broken = dir.Write("broken.wav", {'n', 'o', 'p', 'e'});
  const std::vector<std::string> files = {named, heard, noise, broken};
  // The bytes are kept before the run, so that the comparison at the end catches a change even
  // where the file's size stays the same.
  std::vector<std::vector<uint8_t>> before;
  for (const auto& f : files) before.push_back(testing_support::TempDir::Read(f));

  // argv needs writable char pointers, so the arguments are named strings that outlive the call.
  std::string argv0 = "quorvane-tag", flag = "--analyze", folder = dir.Path();
  char* argv[] = {argv0.data(), flag.data(), folder.data()};
  std::istringstream in;
  std::ostringstream out, err;
  // One unreadable file makes the whole run fail, yet the values of the other three are still
  // printed, as the checks below show.
  EXPECT_EQ(cli::RunTagCommand(3, argv, in, out, err, false), cli::kExitFailed);

  const std::string text = out.str();
  // The blocks are searched for one by one, so the order in which the folder's files are listed
  // does not matter. Within a block the order and wording of the lines are fixed.
  EXPECT_NE(
      text.find(named + "\n  beats: 4 (name)\n  root note: A minor (name)\n  track tempo: 120.000 "
                        "(name)\n  loop chunk: mode 22, root note A (MIDI 69), beats 4, "
                        "tempo 120.000\n"),
      std::string::npos)
      << text;
  // Two bars of four beats make the 8 beats heard.
  EXPECT_NE(text.find(heard + "\n  beats: 8 (sound)\n  root note: none (nothing found)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("loop chunk: mode 20, root note none, beats 8, tempo 100.000"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(noise + "\n  beats: none found (no tempo in the name; no steady beat "
                              "heard)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("none: the file would be left untagged (no beats found)"), std::string::npos);
  // The whole error text is compared: the noise file, though it would be left untagged, must add
  // no message of its own.
  EXPECT_EQ(err.str(), "quorvane-tag: " + broken + ": not a WAVE file\n");
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(testing_support::TempDir::Read(files[i]), before[i]) << files[i];
  }
}

}  // namespace
