// SPDX-License-Identifier: GPL-3.0-or-later
// quorvane-tag end to end: the built program run on files on disk.
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "RunTag.h"
#include "cli/TagCommand.h"
#include "cli/TagOptions.h"
#include "engine/AcidMode.h"
#include "engine/SmplChunk.h"
#include "engine/acidize.h"
#include "support/TempDir.h"
#include "support/WaveFixtures.h"

namespace {

using fixtures::Bytes;

using run_tag::Result;
using run_tag::Slurp;

// The first line of each file in --show's text: its acid chunk.
std::string AcidLines(const std::string& out) {
  std::string lines;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end - at + 1);
    // With position 0, rfind can match only at the start, so this is a prefix test: indented
    // detail lines such as "  smpl: none" are dropped and the line that opens with the path is
    // kept.
    if (line.rfind("  ", 0) != 0) lines += line;
    // Adding 1 to npos wraps to 0, so without this break a text that lacks a final newline would
    // be scanned from its start again.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// Gives each test a temporary folder of its own and binds the run_tag helpers to it, so a test can
// pass bare names such as a.wav and then inspect the same files through dir. Modes and UsageErrors
// build on it for their tables of cases.
class QuorvaneTag : public ::testing::Test {
 protected:
  // Runs the program in the temp folder with `input` on standard input;
  // standard output goes to `output` when one is named.
  Result Run(const std::vector<std::string>& args, const std::string& input = "",
             const std::string& output = "") {
    return run_tag::Run(dir, args, input, output);
  }
  // Hands back a status only, no text, so its caller has to judge the run by the files left in the
  // folder.
  int RunClosed(const std::vector<std::string>& args) { return run_tag::RunClosed(dir, args); }
  Result RunOnTerminal(const std::vector<std::string>& args, const std::string& input) {
    return run_tag::RunOnTerminal(dir, args, input);
  }
  // Writing a name again puts the untagged bytes back, which tests rely on to reset a file between
  // runs. The default is 1044 bytes long; a tag adds an 8-byte chunk header and a 24-byte body,
  // which makes the 1076 seen in many checks.
  std::string Wav(const std::string& name, const Bytes& bytes = fixtures::Plain1044()) {
    return dir.Write(name, bytes);
  }
  // Starts the program with no terminal; its output goes to .out and .err.
  pid_t Start(const std::vector<std::string>& args) { return run_tag::Start(dir, args); }
  // Fills master and printed for the caller, who then reads the rest with ReadToEnd, closes master
  // and collects the process with RawWait, in that order.
  pid_t StartOnTerminal(const std::vector<std::string>& args, const std::string& until, int& master,
                        std::string& printed) {
    return run_tag::StartOnTerminal(dir, args, until, master, printed);
  }
  // Returns the undecoded wait status, so that a test can tell a program that exited by itself
  // from one that a signal killed; an exit code alone would blur the two.
  static int RawWait(pid_t pid) { return run_tag::RawWait(pid); }

  testing_support::TempDir dir;
};

TEST_F(QuorvaneTag, HelpAndVersion) {
  auto help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word :
       {"--one-shot", "--loop", "--root", "--disk-based", "--tempo", "--yes", "--show"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  auto version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  // Compared as a whole, so this text has to change together with the version the program prints.
  EXPECT_EQ(version.out, "quorvane-tag 2.3.7\n");
}

// One command line and the record it must write. The args leave out the file name, which the test
// appends, and name becomes part of the gtest name, so it must be unique and hold only letters,
// digits and underscores.
struct ModeCase {
  const char* name;
  std::vector<std::string> args;
  int32_t mode;
  int16_t midiBase;
  int32_t beats;
  float tempo;
};

// WithParamInterface adds only the parameter, since QuorvaneTag already brings the gtest base
// class; TestWithParam would bring in a second one.
class Modes : public QuorvaneTag, public ::testing::WithParamInterface<ModeCase> {};

// The 1044-byte file holds 250 stereo 16-bit frames at 44100 Hz.
TEST_P(Modes, WriteTheRecord) {
  auto args = GetParam().args;
  args.push_back("a.wav");
  Wav("a.wav");
  auto r = Run(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Operation completed. 1 tagged, 0 finished, 0 skipped, 0 failed.\n");
  // The 1044 bytes of the plain file plus 32 for the tag: 8 of chunk header and 24 of body.
  ASSERT_EQ(std::filesystem::file_size(dir / "a.wav"), 1076u);
  const auto acid = engine::ReadAcidChunk(dir / "a.wav");
  ASSERT_TRUE(acid);
  EXPECT_EQ(acid->settings.Mode(), GetParam().mode);
  EXPECT_EQ(acid->settings.MidiBase(), GetParam().midiBase);
  EXPECT_EQ(acid->settings.LoopBeats(), GetParam().beats);
  EXPECT_EQ(acid->settings.Tempo(), GetParam().tempo);
}

// Loop tempos come from the length: 250 frames at 44100 Hz last about 0.00567 s, so 4 beats make 4
// * 60 * 44100 / 250 = 42336 BPM, and 8 beats twice that. Naming a root adds 2 to the Mode, 20 to
// 22 and 28 to 30. A disk-based file without a root still stores MIDI base 60, so the base alone
// does not tell whether a root was given. Given tempos are rounded to thousandths, ties to the
// even digit: 120.0005 gives 120.000 and 120.0015 gives 120.002.
INSTANTIATE_TEST_SUITE_P(
    Contract, Modes,
    ::testing::Values(
        ModeCase{"Default", {}, 1, 0, 4, 120.0f},
        ModeCase{"OneShot", {"--one-shot"}, 1, 0, 4, 120.0f},
        ModeCase{"Loop", {"--loop", "4"}, 20, 0, 4, 42336.0f},
        ModeCase{"LoopRoot", {"--loop", "8", "--root", "c#"}, 22, 61, 8, 84672.0f},
        ModeCase{"LoopRootB", {"--loop", "1", "--root", "B"}, 22, 71, 1, 10584.0f},
        ModeCase{"LeadingZeroIsDecimal", {"--loop", "010"}, 20, 0, 10, 105840.0f},
        ModeCase{"TempoLeadingZero", {"--disk-based", "--tempo", "0120"}, 28, 60, 4, 120.0f},
        ModeCase{"Disk", {"--disk-based"}, 25, 60, 4, 120.0f},
        ModeCase{"DiskTempoHalfToEven", {"--disk-based", "--tempo", "120.0005"}, 28, 60, 4, 120.0f},
        ModeCase{"DiskTempoHalfUp", {"--disk-based", "--tempo", "120.0015"}, 28, 60, 4, 120.002f},
        ModeCase{
            "DiskTempoRoot", {"--disk-based", "--tempo", "90", "--root", "a"}, 30, 57, 4, 90.0f}),
    [](const auto& test) { return std::string(test.param.name); });

class UsageErrors : public QuorvaneTag,
                    public ::testing::WithParamInterface<std::vector<std::string>> {};

// The bytes are compared as well as the status, because a command line that is refused must be
// refused before any file is changed, even when it names a good one.
TEST_P(UsageErrors, ExitWith2AndChangeNothing) {
  Wav("a.wav");
  auto r = Run(GetParam());
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_FALSE(r.err.empty());
  EXPECT_EQ(testing_support::TempDir::Read(dir / "a.wav"), fixtures::Plain1044());
}

// Each entry is a whole command line, the first one empty. Beats of 0 and 10001 and tempos of
// 59.999 and 240.001 must be refused, as must hexadecimal, exponents and a leading plus sign. A
// root is refused alone and with --disk-based alone, although the Modes table shows it accepted
// once --tempo is there too.
INSTANTIATE_TEST_SUITE_P(
    Contract, UsageErrors,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--loop", "0", "a.wav"},
                      std::vector<std::string>{"--loop", "10001", "a.wav"},
                      std::vector<std::string>{"--loop", "x", "a.wav"},
                      std::vector<std::string>{"--loop", "4", "--root", "H", "a.wav"},
                      std::vector<std::string>{"--root", "C", "a.wav"},
                      std::vector<std::string>{"--disk-based", "--root", "C", "a.wav"},
                      std::vector<std::string>{"--tempo", "120", "a.wav"},
                      std::vector<std::string>{"--disk-based", "--tempo", "59.999", "a.wav"},
                      std::vector<std::string>{"--disk-based", "--tempo", "240.001", "a.wav"},
                      std::vector<std::string>{"--disk-based", "--tempo", "1e2", "a.wav"},
                      std::vector<std::string>{"--disk-based", "--tempo", "0x78", "a.wav"},
                      std::vector<std::string>{"--disk-based", "--tempo", "+120", "a.wav"},
                      std::vector<std::string>{"--loop", "0x10", "a.wav"},
                      std::vector<std::string>{"--loop", "1e1", "a.wav"},
                      std::vector<std::string>{"--loop", "+4", "a.wav"},
                      std::vector<std::string>{"--loop", "-4", "a.wav"},
                      std::vector<std::string>{"--one-shot", "--loop", "4", "a.wav"},
                      std::vector<std::string>{"--loop", "4", "--disk-based", "a.wav"},
                      std::vector<std::string>{"--show", "--yes", "a.wav"},
                      std::vector<std::string>{"--bogus", "a.wav"},
                      // A file name the shell expanded never turns a flag on.
                      std::vector<std::string>{"--loop", "8", "--yes=no.wav", "a.wav"},
                      std::vector<std::string>{"--yes=0", "a.wav"},
                      std::vector<std::string>{"--disk-based=x.wav", "a.wav"},
                      std::vector<std::string>{"--one-shot=", "a.wav"},
                      std::vector<std::string>{"--show=yes", "a.wav"},
                      std::vector<std::string>{"--help=x.wav", "a.wav"}));

TEST_F(QuorvaneTag, AFlagGivenAValueDoesNothingAndNamesTheWayOut) {
  Wav("a.wav");
  // Tagged here and made read-only next, a.wav can change only after a yes to a question.
  // Unchanged bytes therefore show that the argument starting with --yes did not answer for the
  // user.
  ASSERT_EQ(Run({"a.wav"}).status, 0);
  ::chmod((dir / "a.wav").c_str(), 0444);
  const auto tagged = testing_support::TempDir::Read(dir / "a.wav");
  // A file that bears the name of the argument, as it would when a shell expands a pattern such as
  // *.wav in this folder.
  Wav("--yes=no.wav");
  auto r = Run({"--loop", "8", "--yes=no.wav", "a.wav"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--yes=no.wav: a flag takes no value"), std::string::npos) << r.err;
  EXPECT_EQ(testing_support::TempDir::Read(dir / "a.wav"), tagged);
  EXPECT_EQ(testing_support::TempDir::Read(dir / "--yes=no.wav"), fixtures::Plain1044());

  // After "--", or as ./NAME, it is a file like any other; the read-only
  // file is still asked about (and, without a terminal, left).
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--loop", "8", "--", "--yes=no.wav", "a.wav"},
        std::vector<std::string>{"--loop", "8", "./--yes=no.wav", "a.wav"}}) {
    // Written again on each pass, since the pass before tagged it and a second tagging would raise
    // a question instead of counting as tagged.
    Wav("--yes=no.wav");
    auto named = Run(args);
    // The status is 1 because the question about a.wav found no terminal, not because the command
    // line was refused, which would give 2.
    EXPECT_EQ(named.status, 1) << named.err;
    EXPECT_EQ(named.err.find("usage"), std::string::npos) << named.err;
    EXPECT_NE(named.err.find("1 tagged, 0 finished, 1 skipped"), std::string::npos) << named.err;
    EXPECT_EQ(testing_support::TempDir::Read(dir / "--yes=no.wav").size(), 1076u);
    EXPECT_EQ(testing_support::TempDir::Read(dir / "a.wav"), tagged);
  }
}

TEST_F(QuorvaneTag, WithoutATerminalQuestionsAreAnsweredNo) {
  Wav("a.wav");
  ASSERT_EQ(Run({"a.wav"}).status, 0);
  // Kept to compare with later: a.wav holds a one-shot tag, so a re-tag as a loop would show in
  // its bytes.
  auto tagged = testing_support::TempDir::Read(dir / "a.wav");
  Wav("ro.wav");
  ::chmod((dir / "ro.wav").c_str(), 0444);
  auto r = Run({"--loop", "4", "a.wav", "ro.wav"});
  // Nobody answered: the files are not the user's own choice to skip.
  EXPECT_EQ(r.status, 1);
  // One file for each kind of question: a.wav is already tagged, ro.wav is untagged but read-only.
  // The whole text is compared, so the wording of both questions and the order of the lines are
  // fixed here.
  EXPECT_EQ(r.err,
            "quorvane-tag: a.wav: skipped: no terminal to answer \"Are you sure you want to "
            "re-Acidize the file 'a.wav'?\"\n"
            "quorvane-tag: ro.wav: skipped: no terminal to answer \"Are you sure you want to "
            "Acidize the read-only file 'ro.wav'?\"\n"
            "Operation completed. 0 tagged, 0 finished, 2 skipped, 0 failed.\n");
  EXPECT_EQ(testing_support::TempDir::Read(dir / "a.wav"), tagged);
  EXPECT_EQ(testing_support::TempDir::Read(dir / "ro.wav"), fixtures::Plain1044());
}

TEST_F(QuorvaneTag, YesAnswersYesToAllToBothQuestions) {
  Wav("a.wav");
  ASSERT_EQ(Run({"a.wav"}).status, 0);
  ::chmod((dir / "a.wav").c_str(), 0444);
  // The file is both tagged and read-only, so this single flag has to answer two different
  // questions about it.
  auto r = Run({"--yes", "--disk-based", "a.wav"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Operation completed. 1 tagged, 0 finished, 0 skipped, 0 failed.\n");
  auto after = testing_support::TempDir::Read(dir / "a.wav");
  // Still 1076 bytes: tagging again replaces the record that is there and does not append a second
  // one.
  ASSERT_EQ(after.size(), 1076u);
  // Offset 1052 is the old end of the file, 1044, plus the 8-byte chunk header, so it is the
  // lowest byte of the Mode. 25 is disk-based; the first run had written 1.
  EXPECT_EQ(after[1052], 25);
  // The yes to the read-only question lasts beyond the run: the owner can write the file
  // afterwards.
  EXPECT_NE(
      std::filesystem::status(dir / "a.wav").permissions() & std::filesystem::perms::owner_write,
      std::filesystem::perms::none);
}

TEST_F(QuorvaneTag, OnATerminalTheUserAnswers) {
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) Wav(name);
  // Tagged as one-shots first, Mode 1, so that each file raises the re-tag question and a change
  // to Mode 25 can be seen.
  ASSERT_EQ(Run({"a.wav", "b.wav", "c.wav"}).status, 0);
  // Yes to All answers the rest of the run.
  auto all = RunOnTerminal({"--disk-based", "a.wav", "b.wav", "c.wav"}, "a\n");
  // One typed answer serves three files; had the run asked again, there would have been no further
  // input for it.
  EXPECT_EQ(all.status, 0) << all.out;
  EXPECT_NE(all.out.find("[y]es, yes to [a]ll, [n]o, [c]ancel?"), std::string::npos) << all.out;
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
    EXPECT_EQ(testing_support::TempDir::Read(dir / name)[1052], 25) << name;
  }
  // No, then Cancel: the second file is left and the third never touched.
  auto cancel = RunOnTerminal({"a.wav", "b.wav", "c.wav"}, "n\nc\n");
  // Skipping and cancelling at a terminal are the user's own choice, so the status is 0; the same
  // question without a terminal ends in 1.
  EXPECT_EQ(cancel.status, 0);
  EXPECT_NE(cancel.out.find("Operation cancelled."), std::string::npos) << cancel.out;
  // This run would have written Mode 1, so 25 in all three files shows that neither the refused
  // file, nor the one cancelled at, nor the one after it was rewritten.
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
    EXPECT_EQ(testing_support::TempDir::Read(dir / name)[1052], 25) << name;
  }
}

// The re-tag question keeps its words; beneath them, what the file holds now.
TEST_F(QuorvaneTag, TheRetagQuestionSaysWhatTheFileHolds) {
  struct Case {
    int32_t mode;
    int16_t root;
    int32_t beats;
    float tempo;
    const char* holds;
  };
  // What is told depends on the kind: a loop shows beats, root and tempo, a disk-based file root
  // and tempo, and a one-shot neither beats nor tempo, although its record holds 4 and 120.
  for (const Case& c : {Case{22, 60, 8, 120.0f, "loop, 8 beats, root C, 120.000 BPM"},
                        Case{1, 0, 4, 120.0f, "one-shot, no root note"},
                        Case{30, 62, 4, 99.5f, "disk-based, root D, 99.500 BPM"}}) {
    engine::clsAcidSettings held;
    held.SetMode(c.mode);
    held.SetMidiBase(c.root);
    held.SetLoopBeats(c.beats);
    held.SetTempo(c.tempo);
    const auto body = held.Contents();
    // Built by hand instead of by a tagging run, so that the record can hold any Mode and tempo.
    // The acid chunk stands before the audio here, and the question must still find it.
    const Bytes tagged = fixtures::Wave()
                             .Fmt(1, 8000, 8)
                             .Chunk("acid", Bytes(body.begin(), body.end()))
                             .Data(16, 0x80)
                             .Get();
    Wav("a.wav", tagged);
    auto r = RunOnTerminal({"--one-shot", "a.wav"}, "n\n");
    // The terminal turns each newline the program writes into a carriage return and a newline,
    // hence the \r\n inside the expected text.
    EXPECT_NE(r.out.find("Are you sure you want to re-Acidize the file 'a.wav'?\r\nIt holds: " +
                         std::string(c.holds) + ". [y]es, yes to [a]ll, [n]o, [c]ancel?"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(testing_support::TempDir::Read(dir / "a.wav"), tagged);
  }
}

TEST_F(QuorvaneTag, FailuresExitWith1AndTheBatchGoesOn) {
  Wav("good.wav");
  Wav("text.wav", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
  Wav("empty.wav", Bytes{});
  // Opening a FIFO to read can block until a writer comes, so a run that did not refuse it could
  // hang here instead of failing.
  ASSERT_EQ(::mkfifo((dir / "x.wav").c_str(), 0644), 0);
  auto r = Run({"missing.wav", "text.wav", "empty.wav", "x.wav", "good.wav"});
  EXPECT_EQ(r.status, 1);
  // The good file comes last among the arguments, so its "1 tagged" shows that four failures in a
  // row did not stop the batch.
  EXPECT_EQ(r.err,
            "quorvane-tag: missing.wav: cannot be opened: No such file or directory\n"
            "quorvane-tag: text.wav: not a WAVE file\n"
            "quorvane-tag: empty.wav: not a WAVE file: the file is empty\n"
            "quorvane-tag: x.wav: cannot be opened: not a regular file\n"
            "Operation completed. 1 tagged, 0 finished, 0 skipped, 4 failed.\n");
  EXPECT_EQ(testing_support::TempDir::Read(dir / "good.wav").size(), 1076u);
  EXPECT_EQ(testing_support::TempDir::Read(dir / "text.wav").size(), 10u);
}

TEST_F(QuorvaneTag, AFileAnotherRunHoldsIsSkippedAndNamedNotWaitedFor) {
  // This process holds the lock as a run that has not committed yet would.
  const auto held = Wav("held.wav");
  Wav("free.wav");
  // The lock belongs to this open descriptor, which must stay open until the run below has ended.
  const int fd = ::open(held.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(platform::SystemFileIo().TryLock(fd, true), 0);
  auto r = Run({"--loop", "4", "held.wav", "free.wav"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "quorvane-tag: held.wav: in use by another Quorvane run\n"
            "Operation completed. 1 tagged, 0 finished, 0 skipped, 1 failed.\n");
  // The run must not have written a single byte to the locked file, not even the start of a tag.
  EXPECT_EQ(testing_support::TempDir::Read(held), fixtures::Plain1044());
  ::close(fd);
  // Closing the descriptor let go of the lock, so the same file can now be tagged.
  EXPECT_EQ(Run({"--loop", "4", "held.wav"}).status, 0);
}

TEST_F(QuorvaneTag, ALoopWhoseLengthIsUnknownIsTaggedWithAWarningLine) {
  // Three seconds of 24-bit extensible stereo at 48 kHz; and one without audio.
  Wav("x24.wav", fixtures::Wave().Format(0xFFFE, 2, 48000, 24, 40).Data(144000 * 6).Get());
  Wav("none.wav", fixtures::Wave().Format(1, 2, 48000, 16).Get());
  // x24.wav holds 144000 frames of 6 bytes, 3 s at 48000 Hz, so 4 beats make 4 * 60 / 3 = 80 BPM
  // and no warning. none.wav has no data chunk, so it has no length to work from and gets 120. A
  // warning alone leaves the status at 0.
  auto r = Run({"--loop", "4", "x24.wav", "none.wav"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "quorvane-tag: none.wav: warning: tempo could not be worked out; 120 written\n"
            "Operation completed. 2 tagged, 0 finished, 0 skipped, 0 failed.\n");
  EXPECT_EQ(engine::ReadAcidChunk(dir / "x24.wav")->settings.Tempo(), 80.0f);
  EXPECT_EQ(engine::ReadAcidChunk(dir / "none.wav")->settings.Tempo(), 120.0f);
}

TEST_F(QuorvaneTag, EachPathIsTaggedOnceAndNonWaveNamesAreSkipped) {
  Wav("a.WAV");
  Wav("notes.txt", Bytes{'x'});
  // The ending counts in either case, so a.WAV is taken. Its second mention is dropped without a
  // word, while notes.txt is named, and neither makes the status 1.
  auto r = Run({"a.WAV", "a.WAV", "notes.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("skipped a.WAV"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("quorvane-tag: notes.txt: not a .wav file; skipped"), std::string::npos);
  EXPECT_EQ(testing_support::TempDir::Read(dir / "a.WAV").size(), 1076u);
}

TEST_F(QuorvaneTag, ShowPrintsTheChunkAndChangesNothing) {
  Wav("plain.wav");
  Wav("loop.wav");
  ASSERT_EQ(Run({"--loop", "8", "--root", "C", "loop.wav"}).status, 0);
  auto tagged = testing_support::TempDir::Read(dir / "loop.wav");
  // An untagged file is an answer, not an error, so the status stays 0 even though plain.wav has
  // no chunk to show.
  auto r = Run({"--show", "plain.wav", "loop.wav"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AcidLines(r.out),
            "plain.wav: no acid chunk\n"
            "loop.wav: mode 22 (loop), root note C (MIDI 60), beats 8, tempo 84672.000\n");
  EXPECT_EQ(testing_support::TempDir::Read(dir / "plain.wav"), fixtures::Plain1044());
  EXPECT_EQ(testing_support::TempDir::Read(dir / "loop.wav"), tagged);

  // Every mode the tagger writes is named by its kind.
  for (const char* name : {"one.wav", "disk.wav", "tempo.wav", "diskroot.wav"}) Wav(name);
  ASSERT_EQ(Run({"--yes", "one.wav"}).status, 0);
  ASSERT_EQ(Run({"--disk-based", "disk.wav"}).status, 0);
  ASSERT_EQ(Run({"--disk-based", "--tempo", "90", "tempo.wav"}).status, 0);
  ASSERT_EQ(Run({"--disk-based", "--tempo", "99.5", "--root", "a", "diskroot.wav"}).status, 0);
  // disk.wav and tempo.wav store MIDI base 60 but are listed without a root: the listing goes by
  // the Mode, where 25 and 28 lack the root that 30 has.
  EXPECT_EQ(AcidLines(Run({"--show", "one.wav", "disk.wav", "tempo.wav", "diskroot.wav"}).out),
            "one.wav: mode 1 (one-shot), root note none, beats 4, tempo 120.000\n"
            "disk.wav: mode 25 (disk-based), root note none, beats 4, tempo 120.000\n"
            "tempo.wav: mode 28 (disk-based), root note none, beats 4, tempo 90.000\n"
            "diskroot.wav: mode 30 (disk-based), root note A (MIDI 57), beats 4, tempo 99.500\n");

  // Each error says why, in the tagger's words.
  Wav("bad.wav", Bytes{1, 2, 3});
  ASSERT_EQ(::mkfifo((dir / "fifo.wav").c_str(), 0644), 0);
  auto bad = Run({"--show", "bad.wav", "missing.wav", "fifo.wav"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("quorvane-tag: bad.wav: not a WAVE file\n"), std::string::npos) << bad.err;
  // The same words for a file --show cannot open as for tagging it.
  EXPECT_NE(
      bad.err.find("quorvane-tag: missing.wav: cannot be opened: No such file or directory\n"),
      std::string::npos)
      << bad.err;
  EXPECT_NE(bad.err.find("quorvane-tag: fifo.wav: "), std::string::npos) << bad.err;
}

TEST_F(QuorvaneTag, ListingsThatCannotBeWrittenFail) {
  Wav("a.wav");
  for (const char* mode : {"--show", "--analyze"}) {
    // /dev/full can be opened, but writing to it fails for want of space. A lost listing must
    // therefore end in status 1 and a message on standard error, not pass for a success.
    auto r = Run({mode, "a.wav"}, "", "/dev/full");
    EXPECT_EQ(r.status, 1) << mode;
    EXPECT_NE(r.err.find("quorvane-tag: standard output: cannot write the output"),
              std::string::npos)
        << mode << ": " << r.err;
  }
  EXPECT_EQ(testing_support::TempDir::Read(dir / "a.wav"), fixtures::Plain1044());
}

// A crafted name can neither redraw the terminal nor forge a line of output.
TEST_F(QuorvaneTag, ControlCharactersInNamesAreEscapedInEveryMessage) {
  // ESC [2J clears a screen and ESC [H moves the cursor home; the next name holds a newline
  // followed by the program's own message prefix, which printed raw would look like a genuine
  // line.
  const std::string clear = "e\033[2J\033[H.wav";
  const std::string forged = "n\nquorvane-tag: all fine.wav";
  const std::string bad = "b\r\033[1A.wav";
  const std::string warned = "w\033[2J.wav";  // no audio: tagged with a warning
  Wav(clear);
  Wav(forged);
  Wav(bad, Bytes{'n', 'o', 't'});
  Wav(warned, fixtures::Wave().Format(1, 2, 48000, 16).Get());
  // Tagged beforehand so that the first run below has a question to ask about this name.
  ASSERT_EQ(Run({clear}).status, 0);
  // A braced list is evaluated from left to right, and the order matters: the first run tags the
  // forged name as a loop, which is why the --show run after it can list mode 20.
  std::vector<Result> runs = {
      Run({"--loop", "4", clear, forged, bad, warned}),               // question, tagging, failure
      Run({"--show", clear, forged, bad}),                            // listing and failure
      Run({"--analyze", forged, bad}),                                // listing and failure
      Run({"--yes=\033[2J.wav", clear}),                              // usage error
      Run({"--loop", "4", "missing\033[2J\n.wav", "d\033]0;x\a/"})};  // paths that name nothing
  for (const auto& r : runs) {
    for (const std::string* text : {&r.out, &r.err}) {
      // The newline cannot be in this set, because real lines end with one. The next check looks
      // for a forged line start instead.
      EXPECT_EQ(text->find_first_of("\033\r\a"), std::string::npos) << *text;
      EXPECT_EQ(text->find("\nquorvane-tag: all fine"), std::string::npos) << *text;
    }
  }
  // The escapes appear as visible text, a backslash followed by 033, n or r, so the reader can
  // still tell which file is meant.
  EXPECT_NE(runs[0].err.find("quorvane-tag: e\\033[2J\\033[H.wav: skipped"), std::string::npos)
      << runs[0].err;
  EXPECT_NE(runs[0].err.find("quorvane-tag: b\\r\\033[1A.wav: not a WAVE file"), std::string::npos)
      << runs[0].err;
  EXPECT_NE(runs[0].err.find("quorvane-tag: w\\033[2J.wav: warning: "), std::string::npos)
      << runs[0].err;
  EXPECT_NE(runs[1].out.find("n\\nquorvane-tag: all fine.wav: mode 20"), std::string::npos)
      << runs[1].out;
  EXPECT_NE(runs[2].out.find("n\\nquorvane-tag: all fine.wav\n  beats:"), std::string::npos)
      << runs[2].out;
  EXPECT_EQ(runs[3].status, 2);
  EXPECT_NE(runs[3].err.find("--yes=\\033[2J.wav"), std::string::npos) << runs[3].err;
}

// A signal while a question waits: the question ends as if cancelled, what
// was tagged stays tagged, the summary and "interrupted" are printed and the
// status tells the signal; in a run tagging from a values file as well.
TEST_F(QuorvaneTag, AStopSignalDuringAQuestionEndsTheRunWithItsSummary) {
  // The order b, a, c is what the counts rest on: b.wav is tagged without a question, a.wav
  // already has a tag and asks, and c.wav is never reached.
  const std::string csv = "path,beats\nb.wav,4\na.wav,4\nc.wav,4\n";
  dir.Write("v.csv", Bytes(csv.begin(), csv.end()));
  const std::vector<std::string> runs[] = {{"--loop", "4", "b.wav", "a.wav", "c.wav"},
                                           {"--values", "v.csv"}};
  // The status is 128 plus the signal's number: SIGINT is 2 and gives 130, SIGTERM 15 gives 143
  // and SIGHUP 1 gives 129.
  const std::pair<int, int> signals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& args : runs) {
    for (const auto& [signal, status] : signals) {
      SCOPED_TRACE(args[0] + " " + std::to_string(signal));
      Wav("a.wav");
      ASSERT_EQ(Run({"a.wav"}).status, 0);
      Wav("b.wav");
      Wav("c.wav");
      int master = -1;
      std::string printed;
      // Returns once the question has been printed, so the signal is sent while the program waits
      // for an answer and not before.
      const pid_t pid = StartOnTerminal(args, "[c]ancel? ", master, printed);
      ASSERT_NE(printed.find("[c]ancel? "), std::string::npos) << printed;
      ::kill(pid, signal);
      // Read before waiting, as a program whose terminal buffer is full could block on writing its
      // summary and never exit.
      run_tag::ReadToEnd(master, printed);
      ::close(master);
      const int raw = RawWait(pid);
      // The program must catch the signal and exit by itself; killed by it, it could not have
      // printed a summary.
      ASSERT_TRUE(WIFEXITED(raw)) << printed;
      EXPECT_EQ(WEXITSTATUS(raw), status) << printed;
      // b.wav counts as tagged and a.wav, whose question was cut off, as skipped. c.wav is in none
      // of the counts.
      EXPECT_NE(printed.find("Operation cancelled. 1 tagged, 0 finished, 1 skipped, 0 failed."),
                std::string::npos)
          << printed;
      EXPECT_NE(printed.find("quorvane-tag: interrupted"), std::string::npos) << printed;
      EXPECT_EQ(testing_support::TempDir::Read(dir / "b.wav").size(), 1076u);
      EXPECT_EQ(testing_support::TempDir::Read(dir / "c.wav"), fixtures::Plain1044());
    }
  }
}

// Checks every file is as it was or wholly tagged, and returns how many are tagged.
std::size_t TaggedOrUntouched(const std::filesystem::path& dir, std::size_t count) {
  std::size_t tagged = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto path = dir / ("f" + std::to_string(i) + ".wav");
    const auto size = std::filesystem::file_size(path);
    EXPECT_TRUE(size == 1044u || size == 1076u) << path;
    // The size alone is not enough: a file that has grown to 1076 bytes counts only if its chunk
    // can be read back. The caller compares this count with the one the program reports.
    if (size == 1076u && engine::ReadAcidChunk(path)) ++tagged;
  }
  return tagged;
}

TEST_F(QuorvaneTag, AStopSignalInABatchCommitsThePendingGroup) {
  // Enough files for the signal to arrive while the run is still at work; with only a few it could
  // be over first, and the check that some files are left untagged would fail.
  constexpr std::size_t kFiles = 2500;
  std::vector<std::string> args = {"--loop", "4"};
  for (std::size_t i = 0; i < kFiles; ++i) {
    args.push_back("f" + std::to_string(i) + ".wav");
    Wav(args.back());
  }
  const pid_t pid = Start(args);
  // Once the first chunk is written the run is well under way.
  while (std::filesystem::file_size(dir / "f0.wav") == 1044u) ::usleep(200);
  ::kill(pid, SIGINT);
  const int raw = RawWait(pid);
  const std::string err = Slurp(dir / ".err");
  ASSERT_TRUE(WIFEXITED(raw)) << err;
  ASSERT_EQ(WEXITSTATUS(raw), 130) << err;
  const std::size_t tagged = TaggedOrUntouched(dir.Path(), kFiles);
  EXPECT_LT(tagged, kFiles);
  // The number reported must be the number found on disk, so files already written when the signal
  // came have to be committed and counted before the summary is printed.
  EXPECT_EQ(err, "Operation cancelled. " + std::to_string(tagged) +
                     " tagged, 0 finished, 0 skipped, 0 failed.\nquorvane-tag: interrupted\n");

  // A second signal ends the run at once; the next run finishes what it left.
  for (std::size_t i = 0; i < kFiles; ++i) Wav("f" + std::to_string(i) + ".wav");
  const pid_t second = Start(args);
  while (std::filesystem::file_size(dir / "f0.wav") == 1044u) ::usleep(200);
  ::kill(second, SIGINT);
  ::kill(second, SIGTERM);
  const int killed = RawWait(second);
  // Here the program must die of the signal itself, unlike after a single one, and so without
  // printing any summary.
  ASSERT_TRUE(WIFSIGNALED(killed)) << Slurp(dir / ".err");
  EXPECT_EQ(WTERMSIG(killed), SIGTERM);
  EXPECT_EQ(Slurp(dir / ".err").find("Operation"), std::string::npos);
  // Some files already have a tag, and without --yes each of those would be skipped for want of a
  // terminal.
  args.insert(args.begin(), "--yes");
  auto again = Run(args);
  // Passes when the text has no "failed." at all or says " 0 failed."; the numbers of tagged and
  // finished files depend on where the kill struck, so they are left open.
  EXPECT_EQ(again.err.find("failed.") == std::string::npos ||
                again.err.find(" 0 failed.") != std::string::npos,
            true)
      << again.err;
  for (std::size_t i = 0; i < kFiles; ++i) {
    const auto path = dir / ("f" + std::to_string(i) + ".wav");
    ASSERT_EQ(std::filesystem::file_size(path), 1076u) << path;
    ASSERT_TRUE(engine::ReadAcidChunk(path)) << path;
  }
}

TEST_F(QuorvaneTag, ShowTellsEverythingTheFileSaysInTextCsvAndJson) {
  // An INFO list, a sampler chunk with two loops and sampler data, an
  // instrument chunk and a broadcast extension, as other programs write them.
  Bytes list = {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 6, 0, 0, 0,   'K', 'i', 'c',
                'k', ',', 0,   'I', 'S', 'F', 'T', 3,   0, 0, 0, 'x', '"', 0,   0};
  engine::SmplChunk smpl;
  smpl.midiUnityNote = 32;
  // The fields are cue number, type, first frame, last frame, fraction and play count. The first
  // loop prints as "forward 0..249" and the second, of type 1 and played twice, as "alternating
  // 10..20 x2"; a play count of 0 prints no count.
  smpl.loops = {{0, 0, 0, 249, 0, 0}, {1, 1, 10, 20, 0, 2}};
  smpl.samplerData = {1, 2};
  // The fixed part of a bext chunk is 602 bytes: the description starts at 0, the originator at
  // 256 and the time reference at 338.
  Bytes bext(602, 0);
  bext[0] = 'D';
  bext[256] = 'O';
  bext[338] = 7;
  Wav("all.wav", fixtures::Wave()
                     .Fmt(2, 44100, 16)
                     .Chunk("LIST", list)
                     .Chunk("smpl", smpl.Encode())
                     .Chunk("inst", {32, 0xFE, 3, 0, 127, 1, 127})
                     .Chunk("bext", bext)
                     .Data(1000)
                     .Get());
  const Bytes before = testing_support::TempDir::Read(dir / "all.wav");
  auto text = Run({"--show", "all.wav"});
  EXPECT_EQ(text.status, 0) << text.err;
  // The inst byte 0xFE is read as signed, so it means -2 cents. Note names put MIDI 60 at C4,
  // which makes 32 G#1. The 1000 data bytes are 250 frames of 4 bytes, about 0.006 s.
  EXPECT_EQ(text.out,
            "all.wav: no acid chunk\n"
            "  format: PCM, 2 channels, 44100 Hz, 16 bits, 250 frames (0.006 s)\n"
            "  smpl: unity note G#1 (MIDI 32), loops forward 0..249; alternating 10..20 x2\n"
            "  inst: note G#1 (MIDI 32), fine tune -2 cents, gain 3 dB, notes 0..127, "
            "velocities 1..127\n"
            "  info: title \"Kick,\", software \"x\"\"\n"
            "  bext: description \"D\", originator \"O\", time reference 7\n");
  auto csv = Run({"--show", "--format", "csv", "all.wav"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  // Without an acid chunk its six columns stay empty but keep their places. The comma puts the
  // title in quotes, and the quote inside the software name is doubled.
  EXPECT_EQ(csv.out,
            "path,format,channels,sample_rate,bits,frames,acid_size,acid_mode,acid_kind,"
            "acid_root_midi,acid_beats,acid_tempo,smpl_unity_note,smpl_loops,inst_note,title,"
            "artist,software,comment,genre,bext_description,bext_originator,bext_time_reference\n"
            "all.wav,PCM,2,44100,16,250,,,,,,,32,forward 0..249; alternating 10..20 x2,32,"
            "\"Kick,\",,\"x\"\"\",,,D,O,7\n");
  EXPECT_EQ(testing_support::TempDir::Read(dir / "all.wav"), before);
  // Tagged only now, so that the listings above show a file without an acid chunk and the JSON
  // below one with it.
  ASSERT_EQ(Run({"--loop", "4", "--root", "G#", "all.wav"}).status, 0);
  auto json = Run({"--show", "--format", "json", "all.wav"});
  EXPECT_EQ(json.status, 0) << json.err;
  // The acid root is 68, from the G# just given, while the sampler chunk in the same file holds
  // note 32: each is listed from its own chunk.
  EXPECT_NE(json.out.find("\"acid_mode\": 22, \"acid_kind\": \"loop\", \"acid_root_midi\": 68"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"title\": \"Kick,\", \"software\": \"x\\\"\""), std::string::npos)
      << json.out;
  // --show needs a file, and --format is refused without --show.
  EXPECT_EQ(Run({"--show", "--format", "json"}).status, 2);
  EXPECT_EQ(Run({"--format", "csv", "all.wav"}).status, 2);
}

TEST_F(QuorvaneTag, SmplWritesTheSamplerChunkBesideTheAcidChunk) {
  Wav("a.wav");
  Wav("b.wav");
  auto r = Run({"--loop", "4", "--root", "E", "--smpl", "a.wav"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The sampler chunk takes 68 bytes: 8 of header, 36 of fixed fields and 24 for its one loop.
  // Without a loop it takes 44, as for the one-shot further down.
  EXPECT_EQ(testing_support::TempDir::Read(dir / "a.wav").size(), 1044u + 32 + 68);
  ASSERT_EQ(Run({"b.wav"}).status, 0);
  EXPECT_EQ(Run({"--show", "a.wav", "b.wav"}).out,
            "a.wav: mode 22 (loop), root note E (MIDI 64), beats 4, tempo 42336.000\n"
            "  format: PCM, 2 channels, 44100 Hz, 16 bits, 250 frames (0.006 s)\n"
            "  smpl: unity note E4 (MIDI 64), loops forward 0..249\n"
            "b.wav: mode 1 (one-shot), root note none, beats 4, tempo 120.000\n"
            "  format: PCM, 2 channels, 44100 Hz, 16 bits, 250 frames (0.006 s)\n"
            "  smpl: none\n");
  // Re-tagged with it: the one question covers both chunks.
  r = Run({"--smpl", "b.wav"}, "y\n");
  // The size has not changed: the "y" came through standard input that is no terminal, so it did
  // not count as an answer and neither chunk was written.
  EXPECT_EQ(testing_support::TempDir::Read(dir / "b.wav").size(), 1076u);
  EXPECT_EQ(Run({"--smpl", "--yes", "b.wav"}).status, 0);
  // A one-shot: the chunk without a loop.
  EXPECT_EQ(testing_support::TempDir::Read(dir / "b.wav").size(), 1076u + 44);
  EXPECT_EQ(Run({"--show", "--smpl", "a.wav"}).status, 2);
}

TEST_F(QuorvaneTag, StripTakesTheTagOff) {
  Wav("a.wav");
  Wav("b.wav");
  // Both files get both chunks, so that removing the two together can be compared with removing
  // the acid chunk alone.
  ASSERT_EQ(Run({"--loop", "4", "--smpl", "a.wav", "b.wav"}).status, 0);
  auto r = Run({"--strip", "--smpl", "a.wav"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Operation completed. 1 removed,"), std::string::npos) << r.err;
  // With both chunks gone the file must match the original byte for byte, its size fields
  // included.
  EXPECT_EQ(testing_support::TempDir::Read(dir / "a.wav"), fixtures::Plain1044());
  // A file without a tag is named; the exit status says so.
  r = Run({"--strip", "a.wav"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("quorvane-tag: a.wav: has no acid chunk to remove"), std::string::npos);
  // The acid chunk alone: it is not the last chunk, so it becomes JUNK.
  EXPECT_EQ(Run({"--strip", "b.wav"}).status, 0);
  EXPECT_NE(Run({"--show", "b.wav"}).out.find("b.wav: no acid chunk\n"), std::string::npos);
  EXPECT_EQ(Run({"--strip", "--loop", "4", "b.wav"}).status, 2);
}

TEST_F(QuorvaneTag, ShowJsonKeepsANameThatIsNotUtf8) {
  const std::string name = std::string("caf\xe9") + ".wav";
  Wav(name);
  auto r = Run({"--show", "--format", "json", name});
  EXPECT_EQ(r.status, 0) << r.err;
  // The byte E9 is not valid UTF-8 here, so the path shows the replacement character U+FFFD. That
  // loses the real name, so path_hex gives its exact bytes: 63 61 66 e9, then 2e 77 61 76 for
  // ".wav".
  EXPECT_NE(r.out.find("\"path\": \"caf\\ufffd.wav\", \"path_hex\": \"636166e92e776176\""),
            std::string::npos)
      << r.out;
}

// A download cut short keeps the data size of the whole file: --show says
// how much of it the file holds, beside the length the chunk claims.
TEST_F(QuorvaneTag, ShowSaysWhenTheFileEndsBeforeItsData) {
  Wav("cut.wav", fixtures::Wave().Fmt(1, 8000, 16).Chunk("data", Bytes(100, 1), 16000).Get());
  const auto r = Run({"--show", "cut.wav"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The frames follow the size the chunk claims, 16000 bytes of 2 per frame, so 8000 frames or
  // 1.000 s at 8000 Hz. The 100 bytes that are there appear only in the added remark.
  EXPECT_NE(r.out.find("  format: PCM, 1 channel, 8000 Hz, 16 bits, 8000 frames (1.000 s), but "
                       "the file ends after 100 of its 16000 data bytes\n"),
            std::string::npos)
      << r.out;
}

// Another program's acid chunk may hold a tempo that is no number: JSON has
// no word for it but null, and the listing stays JSON.
TEST_F(QuorvaneTag, ShowJsonGivesNullForATempoThatIsNoNumber) {
  for (const float tempo :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(tempo);
    // The beats are not set here, so the 4 expected in the listing is what a new settings object
    // starts with.
    engine::clsAcidSettings s;
    s.SetMode(20);
    s.SetTempo(tempo);
    const auto body = s.Contents();
    Wav("odd.wav", fixtures::Wave()
                       .Fmt(1, 8000, 8)
                       .Data(10)
                       .Chunk("acid", fixtures::Bytes(body.begin(), body.end()))
                       .Get());
    const auto r = Run({"--show", "--format", "json", "odd.wav"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"acid_beats\": 4, \"acid_tempo\": null}"), std::string::npos) << r.out;
  }
}

TEST_F(QuorvaneTag, AuditNamesEachFileWhoseTagsDisagree) {
  // 16000 bytes of 8-bit mono at 8000 Hz last 2 s, so 4 beats make 120 BPM. That is the value
  // off.wav is later measured against.
  const Bytes twoSeconds = fixtures::Wave().Fmt(1, 8000, 8).Data(16000).Get();
  Wav("good.wav", twoSeconds);
  Wav("plain.wav", twoSeconds);
  Wav("off.wav", twoSeconds);
  Wav("long.wav", fixtures::Wave().Fmt(1, 8000, 8).Data(8000 * 31).Get());
  ASSERT_EQ(Run({"--loop", "4", "good.wav"}).status, 0);
  ASSERT_EQ(Run({"--loop", "4", "off.wav"}).status, 0);
  ASSERT_EQ(Run({"long.wav"}).status, 0);
  // Another tool re-tagged it without looking at its length.
  Bytes off = testing_support::TempDir::Read(dir / "off.wav");
  const float tempo = 100.0f;
  // The tag was appended where the untagged file ended. Past its 8-byte header, the tempo is the
  // float at offset 20, the last 4 of the 24 body bytes.
  std::memcpy(&off[twoSeconds.size() + 8 + 20], &tempo, 4);
  dir.Write("off.wav", off);
  auto r = Run({"--audit", "good.wav", "plain.wav", "off.wav", "long.wav"});
  // The audit ends in 1 as soon as it has something to report. good.wav agrees with its length and
  // plain.wav has no tag to disagree, so neither is listed.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out,
            "off.wav: loop tempo 100.000 BPM, but 4 beats in its length make 120.000 BPM\n"
            "long.wav: one-shot of 31.0 s, longer than 30 s\n");
  EXPECT_EQ(Run({"--audit", "good.wav", "plain.wav"}).status, 0);
  // --loop keep repairs the tempo from each loop's own beats and length.
  auto kept = Run({"--loop", "keep", "--yes", "off.wav", "plain.wav"});
  // The 1 comes from plain.wav, which has no beats to work from; off.wav is repaired in the same
  // run, as the audit after it shows.
  EXPECT_EQ(kept.status, 1);
  EXPECT_NE(kept.err.find("quorvane-tag: plain.wav: has no loop tag to keep"), std::string::npos)
      << kept.err;
  EXPECT_EQ(Run({"--audit", "off.wav"}).status, 0);
  EXPECT_EQ(AcidLines(Run({"--show", "off.wav"}).out),
            "off.wav: mode 20 (loop), root note none, beats 4, tempo 120.000\n");
  // Keeping a loop's own values leaves no room for a new root, and an audit writes nothing, so
  // both mixtures are usage errors.
  EXPECT_EQ(Run({"--loop", "keep", "--root", "C", "off.wav"}).status, 2);
  EXPECT_EQ(Run({"--audit", "--loop", "4", "plain.wav"}).status, 2);
}

// A loop that another program tagged with a Mode of its own (readers take any
// Mode without the one-shot and disk-based bits for a loop, as --show and
// --audit do) is repaired by --loop keep too, its Mode, beats and root kept.
TEST_F(QuorvaneTag, LoopKeepRepairsALoopOfAnotherProgramsMode) {
  for (const int32_t mode : {0, 4, 6, 22}) {
    SCOPED_TRACE(mode);
    engine::clsAcidSettings s;
    s.SetMode(mode);
    // The root is set only for a Mode that has the root-note bit, and is 0 for the others, so the
    // check below can tell that the repair neither adds a root nor loses one.
    const int16_t root = (mode & engine::kModeBitRootNote) ? 62 : 0;
    s.SetMidiBase(root);
    s.SetLoopBeats(8);
    s.SetTempo(100.0f);
    const auto body = s.Contents();
    Wav("loop.wav", fixtures::Wave()
                        .Fmt(1, 8000, 8)
                        .Data(32000)
                        .Chunk("acid", fixtures::Bytes(body.begin(), body.end()))
                        .Get());
    // Makes sure the file starts out wrong: 32000 bytes are 4 s, in which 8 beats make 120 BPM,
    // while the tag says 100. Otherwise the repair would have nothing to prove.
    ASSERT_EQ(Run({"--audit", "loop.wav"}).status, 1);
    const auto r = Run({"--loop", "keep", "--yes", "loop.wav"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto acid = engine::ReadAcidChunk(dir / "loop.wav");
    ASSERT_TRUE(acid);
    // The Mode must come through as it was: a 0 or a 4 is not turned into the 20 that this program
    // writes for a new loop.
    EXPECT_EQ(acid->settings.Mode(), mode);
    EXPECT_EQ(acid->settings.MidiBase(), root);
    EXPECT_EQ(acid->settings.LoopBeats(), 8);
    EXPECT_EQ(acid->settings.Tempo(), 120.0f);
    EXPECT_EQ(Run({"--audit", "loop.wav"}).status, 0);
  }
}

// On a read-only file system the reason is the file system, not a permission.
TEST_F(QuorvaneTag, AReadOnlyFileSystemIsNamedAsSuch) {
  // Making a mount namespace needs rights that an ordinary user or a container may lack, so the
  // test is skipped there instead of failing.
  if (::geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "needs a mount namespace of its own";
  std::filesystem::create_directory(dir / "ro");
  const std::string ro = dir / "ro";
  // The files are copied and ro.wav loses its write permission before the remount, as neither
  // could be done on a read-only file system. The mounts belong to the new namespace and vanish
  // with it, so the test has nothing to unmount.
  const std::string script = "unshare -m sh -c 'mount -t tmpfs tmpfs " + ro + " && cp " +
                             std::string(dir / "a.wav") + " " + ro + "/ro.wav && cp " +
                             std::string(dir / "a.wav") + " " + ro + "/rw.wav && chmod 444 " + ro +
                             "/ro.wav && mount -o remount,ro " + ro + " && " + QUORVANE_TAG_EXE +
                             " --yes --loop 4 " + ro + "/ro.wav " + ro + "/rw.wav' >/dev/null 2>" +
                             std::string(dir / ".err");
  Wav("a.wav");
  const int status = std::system(script.c_str());
  const std::string err = Slurp(dir / ".err");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << err;
  EXPECT_NE(err.find("ro.wav: cannot be opened: read-only file system"), std::string::npos) << err;
  // rw.wav has write permission and ro.wav has not, yet both must be given the same reason: the
  // file system is what stops them.
  EXPECT_NE(err.find("rw.wav: cannot be opened: read-only file system"), std::string::npos) << err;
  EXPECT_EQ(err.find("Permission denied"), std::string::npos) << err;
}

TEST_F(QuorvaneTag, ClosedStandardStreamsNeverReceiveAFile) {
  // Untagged and re-tagged files, and one whose data chunk claims too much:
  // every message would have landed in a file opened on descriptor 2.
  Wav("a.wav");
  Wav("t.wav");
  ASSERT_EQ(Run({"t.wav"}).status, 0);
  auto tagged = testing_support::TempDir::Read(dir / "t.wav");
  // The data chunk claims 2000 bytes and only 100 follow, so this file is refused and raises a
  // message of its own.
  auto bad = fixtures::Wave().Fmt(2, 44100, 16).Chunk("data", Bytes(100, 1), 2000).Get();
  Wav("c.wav", bad);
  // Opening a file takes the lowest free descriptor, so with the standard ones closed a WAVE file
  // could become descriptor 2 and be written over by messages. The exact bytes compared below
  // would show it.
  EXPECT_EQ(RunClosed({"a.wav", "./a.wav", "t.wav", "c.wav"}), 1);
  EXPECT_EQ(testing_support::TempDir::Read(dir / "a.wav").size(), 1076u);
  EXPECT_EQ(testing_support::TempDir::Read(dir / "t.wav"), tagged);
  EXPECT_EQ(testing_support::TempDir::Read(dir / "c.wav"), bad);
}

TEST_F(QuorvaneTag, EveryFileNotTaggedIsNamedWithItsReason) {
  Wav("good.wav");
  auto after = fixtures::Plain1044();
  // Appended without raising the size in the RIFF header, so these 8 bytes lie outside the form.
  // The program must not write over them or add a tag behind them.
  after.insert(after.end(), {'J', 'U', 'N', 'K', 0, 0, 0, 0});
  Wav("junk.wav", after);
  auto interrupted = fixtures::Plain1044();
  // The start of a tag that was cut off: the name, a size of 24 and just the first 4 body bytes,
  // which hold Mode 1. The run completes it and counts it as finished, not tagged.
  for (int b : {int{'a'}, int{'c'}, int{'i'}, int{'d'}, 24, 0, 0, 0, 1, 0, 0, 0})
    interrupted.push_back(static_cast<uint8_t>(b));
  Wav("half.wav", interrupted);
  auto r = Run({"good.wav", "junk.wav", "half.wav"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "quorvane-tag: junk.wav: data follows the WAVE form; left as it is\n"
            "Operation completed. 1 tagged, 1 finished, 0 skipped, 1 failed.\n");
  // A tag that was completed later must match, byte for byte, one written in a single run.
  EXPECT_EQ(testing_support::TempDir::Read(dir / "half.wav"),
            testing_support::TempDir::Read(dir / "good.wav"));
}

TEST_F(QuorvaneTag, OneRealFileIsTaggedOnceWhateverPathsReachIt) {
  Wav("a.wav");
  std::filesystem::create_symlink("a.wav", dir / "link.wav");
  std::filesystem::create_directory(dir / "d");
  Wav("d/b.wav");
  // Five arguments reach two real files: a.wav by its name, by ./ and through the link, and
  // d/b.wav by way of its folder, given twice. The repeats are neither counted nor reported.
  auto r = Run({"a.wav", "./a.wav", "link.wav", "d", "./d"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Operation completed. 2 tagged, 0 finished, 0 skipped, 0 failed.\n");
  EXPECT_EQ(testing_support::TempDir::Read(dir / "a.wav").size(), 1076u);
}

TEST_F(QuorvaneTag, HelpTellsTheReportAndTheExitStatus) {
  auto r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  // Matched as exact text, line breaks included, as in "no\nterminal to answer it", so wrapping
  // the help differently makes this fail.
  for (const char* text :
       {"quorvane-tag: PATH: reason", "N tagged, N finished, N skipped, N failed", "Exit status: 0",
        "decimal only", "no\nterminal to answer it", "[--yes] [--] PATH...", "-- *.wav", "./*.wav",
        // Every way of calling has its usage line.
        "or:  quorvane-tag --strip [--smpl]", "or:  quorvane-tag --audit",
        "or:  quorvane-tag --values FILE.csv"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  }
  // Written for a person: none of the parser's bookkeeping.
  for (const char* clutter : {"Excludes", "Needs:", "REQUIRED", "TEXT", "[OPTIONS]"}) {
    // The search minds upper and lower case, so ordinary words such as "text" may still appear in
    // the help.
    EXPECT_EQ(r.out.find(clutter), std::string::npos) << clutter << "\n" << r.out;
  }
}

// Ties are judged on the written digits, as most decimal fractions have no exact binary form.
// 120.0005 is a tie and goes to the even 120000, 120.0015 goes to 120002, and 120.00050001 lies
// above the tie and gives 120001. A text that is not plain decimal digits, with at least one after
// any point, gives no value at all.
TEST(TempoThousandths, RoundsHalfToEvenOnTheDecimalDigits) {
  EXPECT_EQ(cli::TempoThousandths("120"), 120000);
  EXPECT_EQ(cli::TempoThousandths("99.5"), 99500);
  EXPECT_EQ(cli::TempoThousandths("120.0005"), 120000);
  EXPECT_EQ(cli::TempoThousandths("120.0015"), 120002);
  EXPECT_EQ(cli::TempoThousandths("120.00050001"), 120001);
  EXPECT_EQ(cli::TempoThousandths("120.0004999"), 120000);
  EXPECT_FALSE(cli::TempoThousandths("12a"));
  EXPECT_FALSE(cli::TempoThousandths("-1"));
  EXPECT_FALSE(cli::TempoThousandths("0x78"));
  EXPECT_EQ(cli::TempoThousandths("0120.5"), 120500);
  EXPECT_FALSE(cli::TempoThousandths("1."));
  EXPECT_FALSE(cli::TempoThousandths(""));
}

}  // namespace
