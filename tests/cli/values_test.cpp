// SPDX-License-Identifier: GPL-3.0-or-later
// quorvane-tag --values FILE.csv: every listed file tagged with its own row.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunTag.h"
#include "cli/ValuesFile.h"
#include "engine/acidize.h"
#include "support/SndfileInstrument.h"
#include "support/TempDir.h"
#include "support/WaveFixtures.h"

namespace {

using testing_support::TempDir;

class Values : public ::testing::Test {
 protected:
  std::string Wav(const std::string& name) { return dir.Write(name, fixtures::Plain1044()); }
  void Csv(const std::string& text) {
    dir.Write("values.csv", std::vector<uint8_t>(text.begin(), text.end()));
  }
  run_tag::Result Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--values", "values.csv"});
    return run_tag::Run(dir, args);
  }
  bool Untouched(const std::string& name) {
    return TempDir::Read(dir / name) == fixtures::Plain1044();
  }

  TempDir dir;
};

struct Written {
  const char* name;
  int32_t mode;
  int16_t midiBase;
  int32_t beats;
  float tempo;
};

// One file per rule, in a CSV laid out as a spreadsheet saves it: a byte order
// mark, CRLF line ends, columns in another order with extra ones, quoted
// names holding a comma, a quote and a line feed, "none" for nothing. The
// 1044-byte file holds 250 frames at 44100 Hz.
TEST_F(Values, EachRowGivesItsFileItsOwnChunk) {
  const Written cases[] = {
      {"loop.wav", 20, 0, 8, 84672.0f},                    // beats: a loop
      {"loop root.wav", 22, 69, 4, 42336.0f},              // beats and root
      {"a, \"b\"\nc.wav", 22, 61, 2, 21168.0f},            // quoted name
      {"disk.wav", 28, 60, 4, 95.5f},                      // tempo, no beats: disk-based
      {"disk root.wav", 30, 50, 4, 140.0f},                // disk-based with a root
      {"one.wav", 1, 0, 4, 120.0f},                        // neither: one-shot
      {"one root.wav", 1, 0, 4, 120.0f},                   // a one-shot has no root
      {"\xff\xfe-latin1-\xe9.wav", 20, 0, 16, 169344.0f},  // bytes that are not UTF-8
      {"back\\slash\\x41.wav", 20, 0, 1, 10584.0f},
  };
  for (const auto& c : cases) Wav(c.name);
  Csv("\xEF\xBB\xBF"
      "Tempo,ROOT,beats_source,path,beats,unsure,extra\r\n"
      "128.000,none,sound,loop.wav,8,,x\r\n"
      "90,A,name,loop root.wav,4,no,\r\n"
      ",c#,,\"a, \"\"b\"\"\nc.wav\",2,false,\r\n"
      "95.5,,,disk.wav,,0,\r\n"
      "140,D,,disk root.wav,none,,\r\n"
      ",,,one.wav,,,\r\n"
      ",E,,one root.wav,,,\r\n"
      "120,,,\xFF\xFE-latin1-\xE9.wav,16,,\r\n"
      ",,,back\\slash\\x41.wav,1,,\r\n");
  const auto r = Run({});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Operation completed. 9 tagged, 0 finished, 0 skipped, 0 failed.\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto acid = engine::ReadAcidChunk(dir / c.name);
    ASSERT_TRUE(acid);
    EXPECT_EQ(acid->settings.Mode(), c.mode);
    EXPECT_EQ(acid->settings.MidiBase(), c.midiBase);
    EXPECT_EQ(acid->settings.LoopBeats(), c.beats);
    EXPECT_EQ(acid->settings.Tempo(), c.tempo);
  }
}

// LF, CRLF and a lone CR (older spreadsheets on the Mac) each end a row, and
// a row at fault is named by its line whichever ends the lines.
TEST_F(Values, EveryKindOfLineEndEndsARow) {
  Wav("a.wav");
  Wav("b.wav");
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(::testing::PrintToString(end));
    Csv("path,beats" + end + "a.wav,4" + end + "b.wav,x" + end);
    const auto refused = Run({});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("line 3: beats: not a number of beats from 1 to 10000: x\n"),
              std::string::npos)
        << refused.err;
    Csv("path,beats" + end + "a.wav,4" + end + "b.wav,8" + end);
    const auto r = Run({"--yes"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Operation completed. 2 tagged, 0 finished, 0 skipped, 0 failed.\n");
    for (const auto& [name, beats] : {std::pair{"a.wav", 4}, std::pair{"b.wav", 8}}) {
      const auto acid = engine::ReadAcidChunk(dir / name);
      ASSERT_TRUE(acid) << name;
      EXPECT_EQ(acid->settings.LoopBeats(), beats) << name;
    }
  }
}

// A file that sox wrote (24-bit, an extensible format chunk) is tagged
// like any other.
TEST_F(Values, FilesFromARealWriterAreTagged) {
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sox";
  const std::string made = "cd '" + dir.Path() +
                           "' && sox -n -b 24 -r 48000 -c 2 'sox 24.wav' synth 2 sine 440 && "
                           "sox -n -e floating-point -b 32 -r 44100 -c 1 'sox float.wav' "
                           "synth 1 sine 220";
  ASSERT_EQ(std::system(made.c_str()), 0);
  Csv("path,beats,root,tempo\nsox 24.wav,4,A,\nsox float.wav,,,100\n");
  const auto r = Run({});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto loop = engine::ReadAcidChunk(dir / "sox 24.wav");
  ASSERT_TRUE(loop);
  EXPECT_EQ(loop->settings.Mode(), 22);
  EXPECT_EQ(loop->settings.MidiBase(), 69);
  EXPECT_EQ(loop->settings.LoopBeats(), 4);
  const auto disk = engine::ReadAcidChunk(dir / "sox float.wav");
  ASSERT_TRUE(disk);
  EXPECT_EQ(disk->settings.Mode(), 28);
  EXPECT_EQ(disk->settings.Tempo(), 100.0f);
}

// What --analyze --format csv prints is a values file as it stands, names
// that are not UTF-8 included.
TEST_F(Values, TheAnalysisRecordsTagTheirFiles) {
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sox";
  const std::string made =
      "cd '" + dir.Path() +
      "' && sox -R -n -b 16 -r 44100 -c 2 'Bass Am 120bpm.wav' synth 2 sine 110 && "
      "cp 'Bass Am 120bpm.wav' \"$(printf 'Caf\\351, \\042Lead\\042 Am 120bpm.wav')\"";
  ASSERT_EQ(std::system(made.c_str()), 0);
  const auto analysed = run_tag::Run(dir, {"--analyze", "--format", "csv", "."});
  ASSERT_EQ(analysed.status, 0) << analysed.err;
  Csv(analysed.out);
  const auto r = Run({});
  EXPECT_EQ(r.status, 0) << analysed.out << r.err;
  for (const char* name : {"Bass Am 120bpm.wav", "Caf\xe9, \"Lead\" Am 120bpm.wav"}) {
    SCOPED_TRACE(name);
    const auto acid = engine::ReadAcidChunk(dir / name);
    ASSERT_TRUE(acid);
    EXPECT_EQ(acid->settings.Mode(), 22);
    EXPECT_EQ(acid->settings.MidiBase(), 69);
    EXPECT_EQ(acid->settings.LoopBeats(), 4);
    EXPECT_EQ(acid->settings.Tempo(), 120.0f);
  }
}

// Nothing unsure is written as if it were sure, and the rest of the batch
// goes on past it and past a file that is not there.
TEST_F(Values, UnsureRowsAndMissingFilesAreNamedAndTheRestTagged) {
  Wav("sure.wav");
  Wav("unsure.wav");
  Csv("path,beats,unsure\nunsure.wav,16,beats\nmissing.wav,4,\nsure.wav,4,\nnotes.txt,4,\n");
  const auto r = Run({});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Untouched("unsure.wav"));
  EXPECT_TRUE(engine::ReadAcidChunk(dir / "sure.wav"));
  EXPECT_NE(r.err.find("quorvane-tag: unsure.wav: its values are marked unsure (line 2)"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("quorvane-tag: missing.wav: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("quorvane-tag: notes.txt: not a .wav file; skipped"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("1 tagged, 0 finished, 0 skipped, 2 failed."), std::string::npos) << r.err;

  Csv("path,beats,unsure\nunsure.wav,16,yes\n");
  const auto accepted = Run({"--accept-unsure"});
  EXPECT_EQ(accepted.status, 0) << accepted.err;
  const auto acid = engine::ReadAcidChunk(dir / "unsure.wav");
  ASSERT_TRUE(acid);
  EXPECT_EQ(acid->settings.LoopBeats(), 16);
}

// A tagged file asks before it is tagged again, as in any batch: no terminal
// answers No; --yes answers Yes to All.
TEST_F(Values, QuestionsAreAskedAsInAnyBatch) {
  Wav("a.wav");
  Csv("path,beats\na.wav,4\n");
  ASSERT_EQ(Run({}).status, 0);
  Csv("path,beats\na.wav,8\n");
  const auto no = Run({});
  EXPECT_EQ(no.status, run_tag::Run(dir, {"--loop", "8", "a.wav"}).status) << no.err;
  EXPECT_NE(no.err.find("skipped: no terminal to answer"), std::string::npos) << no.err;
  EXPECT_EQ(engine::ReadAcidChunk(dir / "a.wav")->settings.LoopBeats(), 4);
  const auto yes = Run({"--yes"});
  EXPECT_EQ(yes.status, 0) << yes.err;
  EXPECT_EQ(engine::ReadAcidChunk(dir / "a.wav")->settings.LoopBeats(), 8);
}

// A values file that cannot be used as a whole tags nothing: every line at
// fault is named, and the run ends as a usage error.
struct BadFile {
  const char* name;
  const char* csv;
  const char* says;
};

class BadValues : public Values, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadValues, TagNothingAndExitWith2) {
  Wav("a.wav");
  Wav("b.wav");
  Csv(GetParam().csv);
  const auto r = Run({});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nothing was tagged"), std::string::npos) << r.err;
  EXPECT_TRUE(Untouched("a.wav"));
  EXPECT_TRUE(Untouched("b.wav"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BadValues,
    ::testing::Values(
        BadFile{"Empty", "", "no header row"},
        BadFile{"NoPathColumn", "file,beats\na.wav,4\n", "line 1: the header row has no \"path\""},
        BadFile{"Semicolons", "path;beats\na.wav;4\n",
                "line 1: the header row has no \"path\" column (its fields are separated by "
                "semicolons or tabs; save the sheet as CSV with commas)"},
        BadFile{"Tabs", "path\tbeats\na.wav\t4\n", "separated by semicolons or tabs"},
        BadFile{"BeatsZero", "path,beats\na.wav,4\nb.wav,0\n", "line 3: beats: not a number"},
        BadFile{"BeatsTooMany", "path,beats\na.wav,10001\n", "line 2: beats: not a number"},
        BadFile{"BeatsHex", "path,beats\na.wav,0x10\n", "line 2: beats: not a number"},
        BadFile{"RootH", "path,beats,root\na.wav,4,H\n", "line 2: root: not a note"},
        BadFile{"TempoLow", "path,tempo\na.wav,59.999\n", "line 2: tempo: not a tempo"},
        BadFile{"TempoWord", "path,tempo\na.wav,fast\n", "line 2: tempo: not a tempo"},
        BadFile{"OpenQuote", "path,beats\na.wav,4\n\"b.wav,4\n", "line 3: a quoted field"},
        BadFile{"EmptyPath", "path,beats\n,4\n", "line 2: path: empty"},
        BadFile{"SameFileTwice", "path,beats\na.wav,4\n./a.wav,8\n",
                "line 3: the same file as line 2"},
        BadFile{"EveryFaultNamed", "path,beats,root\na.wav,x,C\nb.wav,4,Q\n",
                "line 2: beats: not a number of beats from 1 to 10000: x\n"
                "quorvane-tag: values.csv: line 3: root: not a note"}),
    [](const auto& test) { return std::string(test.param.name); });

// --smpl writes the sampler chunk too: the row's root as its unity note (middle
// C without one), one loop over a loop's whole sound, none for a one-shot.
// The root's octave (root_midi, as --analyze --format csv prints it) is the
// unity note while the row's root is that note; a root changed in the sheet
// has no octave of its own and gets the acid root's note.
TEST_F(Values, SmplWritesTheSamplerChunkToo) {
  Wav("loop root.wav");
  Wav("one.wav");
  Wav("sub.wav");
  Wav("changed.wav");
  Csv("path,beats,root,root_midi\nloop root.wav,4,A,\none.wav,,,\nsub.wav,4,G#,32\n"
      "changed.wav,4,E,32\n");
  const auto r = Run({"--smpl", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string loopPath = dir / "loop root.wav", onePath = dir / "one.wav";
  const auto loop = testing_support::SndfileInstrument(loopPath);
  ASSERT_TRUE(loop);
  EXPECT_EQ(loop->basenote, 69);
  EXPECT_EQ(loop->loop_count, 1);
  const auto sub = testing_support::SndfileInstrument(dir / "sub.wav");
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->basenote, 32);
  const auto changed = testing_support::SndfileInstrument(dir / "changed.wav");
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->basenote, 64);
  const auto one = testing_support::SndfileInstrument(onePath);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->basenote, 60);
  EXPECT_EQ(one->loop_count, 0);
}

TEST_F(Values, ValuesTakeNoOtherModeAndNoPaths) {
  Wav("a.wav");
  Csv("path,beats\na.wav,4\n");
  for (const auto& extra : std::vector<std::vector<std::string>>{
           {"a.wav"}, {"--loop", "4"}, {"--one-shot"}, {"--disk-based"}, {"--analyze"}}) {
    const auto r = Run(extra);
    EXPECT_EQ(r.status, 2) << extra[0];
    EXPECT_TRUE(Untouched("a.wav")) << extra[0];
  }
  const auto missing = run_tag::Run(dir, {"--values", "nowhere.csv"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("nowhere.csv: cannot read"), std::string::npos) << missing.err;
}

// Rows name the line where they start, a quoted line feed included.
TEST(ValuesFile, RowsKnowTheirLines) {
  const auto rows = cli::ParseValues("path,beats\n\n\"a\nb.wav\",4\nc.wav,\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].path, "a\nb.wav");
  EXPECT_EQ(rows[0].line, 3u);
  EXPECT_EQ(rows[1].line, 5u);
  EXPECT_EQ(rows[1].panel.choice, engine::kChoiceOneShot);
}

}  // namespace
