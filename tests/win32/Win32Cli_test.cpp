// SPDX-License-Identifier: GPL-3.0-or-later
// quorvane-tag.exe from outside: arguments that are not ASCII, the
// read-only attribute without a console, a path past 260 characters, the
// name-only analysis of this build, and random kills (TerminateProcess)
// after which one clean run finishes every file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

#include "Win32Support.h"
#include "engine/acidize.h"
#include "support/TempDir.h"

namespace {

using namespace win32_support;

// GoogleTest builds a new fixture for each test, so each one starts with its own empty temporary
// folder. Wav puts a file there, Tag runs the program and waits for its exit code and output, and
// the test then reads the files back from disk.
class Win32Cli : public ::testing::Test {
 protected:
  // The name may hold a subfolder, which the caller must have made first. A failed write is
  // reported with EXPECT, since ASSERT cannot return from a function that gives back a value; the
  // test goes on with the path.
  std::string Wav(const std::string& name, const Bytes& bytes = fixtures::Plain1044()) {
    const std::string path = dir.Path() + "\\" + name;
    EXPECT_TRUE(WriteBytes(path, bytes));
    return path;
  }
  RunResult Tag(const std::vector<std::string>& args, const std::string& input = "") {
    // The namespace is spelled out because ::testing::Test has a private member called Run, which
    // would hide the helper inside the fixture and in the test bodies.
    return win32_support::Run(TagExe(), args, dir.Path(), input);
  }
  testing_support::TempDir dir;
};

// The Western code page has no Katakana, so an argument converted through it would lose the second
// name and that file would not be found.
TEST_F(Win32Cli, TagsFilesNamedInAnyScriptAndNamesThemBackInUtf8) {
  const std::string a = Wav("Grüße.wav");
  const std::string b = Wav("ドラム.wav");
  const auto r = Tag({"--loop", "4", a, b});
  EXPECT_EQ(r.exitCode, 0u) << r.err;
  // Standard error is a text stream: lines end as Windows ends them.
  EXPECT_EQ(r.err, "Operation completed. 2 tagged, 0 finished, 0 skipped, 0 failed.\r\n");
  for (const auto& p : {a, b}) EXPECT_TRUE(LooksTagged(ReadBytes(p), fixtures::Plain1044())) << p;
  const auto show = Tag({"--show", b});
  EXPECT_EQ(show.exitCode, 0u) << show.err;
  EXPECT_NE(show.out.find("ドラム.wav"), std::string::npos) << show.out;
}

TEST_F(Win32Cli, ReadsAValuesFileNamedInAnyScript) {
  const std::string a = Wav("Grüße.wav");
  MakeFolders(dir.Path() + "\\ドラム");
  // Saved as UTF-8 without a byte order mark, unlike the values files of the test on telling files
  // apart, so the program gets no hint of the encoding. The folder and the name of the values file
  // are not ASCII either.
  const std::string csv = "path,beats\r\n" + a + ",8\r\n";
  const std::string values = dir.Path() + "\\ドラム\\Werte ü.csv";
  ASSERT_TRUE(WriteBytes(values, Bytes(csv.begin(), csv.end())));
  const auto r = Tag({"--values", values});
  EXPECT_EQ(r.exitCode, 0u) << r.err;
  const auto acid = engine::ReadAcidChunk(a);
  // ASSERT, not EXPECT: reading the settings through an empty optional in the next line would be
  // undefined behaviour.
  ASSERT_TRUE(acid.has_value()) << r.err;
  EXPECT_EQ(acid->settings.LoopBeats(), 8);
}

TEST_F(Win32Cli, ReadsAValuesFileSavedInTheAnsiCodePage) {
  const std::string a = Wav("Grüße.wav");
  // Excel's "CSV (Comma delimited)": the path in the system's code page.
  const std::wstring row = L"path,beats\r\n" + platform::win32::Widen(a) + L",8\r\n";
  // Two bytes for each UTF-16 unit is room enough for single-byte and double-byte code pages; the
  // resize below cuts the buffer to the length really written.
  std::string ansi(row.size() * 2, '\0');
  BOOL lossy = FALSE;
  ansi.resize(static_cast<std::size_t>(
      ::WideCharToMultiByte(CP_ACP, 0, row.data(), static_cast<int>(row.size()), ansi.data(),
                            static_cast<int>(ansi.size()), nullptr, &lossy)));
  // When a character had to be replaced, the row no longer names the file. Where the system's code
  // page is UTF-8, the test would only repeat the one before it. Both cases are skipped rather
  // than failed.
  if (lossy || ::GetACP() == CP_UTF8) GTEST_SKIP() << "code page " << ::GetACP();
  const std::string values = dir.Path() + "\\Werte.csv";
  ASSERT_TRUE(WriteBytes(values, Bytes(ansi.begin(), ansi.end())));
  const auto r = Tag({"--values", values});
  EXPECT_EQ(r.exitCode, 0u) << r.err;
  const auto acid = engine::ReadAcidChunk(a);
  ASSERT_TRUE(acid.has_value()) << r.err;
  EXPECT_EQ(acid->settings.LoopBeats(), 8);
}

TEST_F(Win32Cli, ValuesFileTellsFilesApartAsWindowsDoes) {
  const std::string a = Wav("Grüße.wav");
  const std::string b = Wav("b.wav");
  // The folder's name ends in .wav, so its name alone does not give it away as a folder.
  MakeFolders(dir.Path() + "\\Ordner ü.wav");
  const std::string values = dir.Path() + "\\values.csv";
  const auto run = [&](const std::string& rows) {
    const std::string csv = "\xEF\xBB\xBFpath,beats\r\n" + rows;
    EXPECT_TRUE(WriteBytes(values, Bytes(csv.begin(), csv.end())));
    return Tag({"--values", values});
  };
  // Two files are two files, and a folder is named as one.
  const auto two = run(a + ",8\r\n" + b + ",2\r\n" + dir.Path() + "\\Ordner ü.wav,4\r\n");
  // A bad row makes the status 1 but does not stop the other rows: both files are still tagged.
  EXPECT_EQ(two.exitCode, 1u) << two.err;
  EXPECT_NE(two.err.find("Ordner ü.wav: a folder: the values file lists files"), std::string::npos)
      << two.err;
  EXPECT_NE(two.err.find("2 tagged"), std::string::npos) << two.err;
  const auto acid = engine::ReadAcidChunk(b);
  ASSERT_TRUE(acid.has_value()) << two.err;
  // b got the 2 of its own row and not the 8 of the row before, so the two paths were not taken
  // for one.
  EXPECT_EQ(acid->settings.LoopBeats(), 2);
  // One file spelled in two letter cases is one file on two rows.
  const auto twice = run(b + ",4\r\n" + dir.Path() + "\\B.WAV,8\r\n");
  // Status 2 here, not the 1 of a run in which a single row failed.
  EXPECT_EQ(twice.exitCode, 2u) << twice.err;
  EXPECT_NE(twice.err.find("line 3: the same file as line 2"), std::string::npos) << twice.err;
}

TEST_F(Win32Cli, WalksAFolderGivenWithATrailingBackslash) {
  MakeFolders(dir.Path() + "\\sub");
  const std::string a = Wav("sub\\a.wav");
  const auto r = Tag({dir.Path() + "\\sub\\"});
  EXPECT_EQ(r.exitCode, 0u) << r.err;
  EXPECT_TRUE(LooksTagged(ReadBytes(a), fixtures::Plain1044()));
}

TEST_F(Win32Cli, ExpandsTheWildcardsCmdPassesAsTyped) {
  MakeFolders(dir.Path() + "\\sub");
  const std::string ten = Wav("Kick 10.wav");
  const std::string two = Wav("kick 2.WAV");
  const std::string hidden = Wav("Kick 3.wav");
  AddAttributes(hidden, FILE_ATTRIBUTE_HIDDEN);
  const std::string deeper = Wav("sub\\Kick 4.wav");
  // The pattern has a capital K and a small .wav, yet must match "kick 2.WAV" too. The hidden file
  // and the one in the subfolder fit the pattern by name but must stay out.
  const auto r = Tag({"--loop", "4", dir.Path() + "\\K*.wav"});
  EXPECT_EQ(r.exitCode, 0u) << r.err;
  EXPECT_EQ(r.err, "Operation completed. 2 tagged, 0 finished, 0 skipped, 0 failed.\r\n");
  for (const auto& p : {ten, two})
    EXPECT_TRUE(LooksTagged(ReadBytes(p), fixtures::Plain1044())) << p;
  for (const auto& p : {hidden, deeper}) EXPECT_EQ(ReadBytes(p), fixtures::Plain1044()) << p;
  // In natural order, spelled as the argument spells its folder.
  const auto show = Tag({"--show", "--format", "csv", dir.Path() + "/kick ?*"});
  EXPECT_EQ(show.exitCode, 0u) << show.err;
  const auto at2 = show.out.find(dir.Path() + "/kick 2.WAV,");
  const auto at10 = show.out.find(dir.Path() + "/Kick 10.wav,");
  EXPECT_NE(at2, std::string::npos) << show.out;
  EXPECT_NE(at10, std::string::npos) << show.out;
  // Comparing character by character would put 10 before 2, since "1" sorts before "2"; natural
  // order compares the numbers.
  EXPECT_LT(at2, at10) << show.out;

  const auto none = Tag({"--loop", "4", dir.Path() + "\\Snare*.wav"});
  EXPECT_EQ(none.exitCode, 1u) << none.err;
  EXPECT_NE(none.err.find("Snare*.wav: cannot tag: no file matches"), std::string::npos)
      << none.err;
}

TEST_F(Win32Cli, WalksAFolderWhoseTrailingBackslashTookItsClosingQuote) {
  // cmd's "D:\\Samples\\Drums\\" reaches the program as D:\\Samples\\Drums".
  MakeFolders(dir.Path() + "\\Drum Loops");
  const std::string a = Wav("Drum Loops\\a.wav");
  const auto r = Tag({"--loop", "4", dir.Path() + "\\Drum Loops\""});
  EXPECT_EQ(r.exitCode, 0u) << r.err;
  EXPECT_TRUE(LooksTagged(ReadBytes(a), fixtures::Plain1044()));
}

TEST_F(Win32Cli, ADriveWithoutAFolderIsItsCurrentFolder) {
  MakeFolders(dir.Path() + "\\inner");
  const std::string inside = Wav("inner\\in.wav");
  // Lies one level above the folder that will be current, so it shows up only if the program looks
  // in the wrong place.
  const std::string outside = Wav("out.wav");
  wchar_t before[32768];
  ::GetCurrentDirectoryW(32768, before);
  // The current folder belongs to the whole process. The test changes its own so that the started
  // program inherits it, and puts it back before the checks.
  ASSERT_TRUE(::SetCurrentDirectoryW(SystemPath(dir.Path() + "\\inner").c_str()));
  // The first two characters of the path, such as "C:", with no backslash after them.
  const std::string drive = dir.Path().substr(0, 2);
  const auto walked = Tag({"--show", "--format", "csv", drive});
  const auto matched = Tag({"--show", "--format", "csv", drive + "*.wav"});
  ::SetCurrentDirectoryW(before);
  // As in cmd: "C:" is the current folder of drive C, not its root.
  for (const auto& r : {walked, matched}) {
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_NE(r.out.find("in.wav,"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("out.wav,"), std::string::npos) << r.out;
  }
}

TEST_F(Win32Cli, ReadOnlyFileIsSkippedWithoutAConsoleAndTaggedWithYes) {
  const std::string ro = Wav("ro.wav");
  AddAttributes(ro, FILE_ATTRIBUTE_READONLY);
  const auto r = Tag({ro});
  // Nobody answered: the run says so in its status.
  EXPECT_EQ(r.exitCode, 1u) << r.err;
  EXPECT_NE(r.err.find("skipped: no terminal to answer"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(ro), fixtures::Plain1044());
  // A skipped file keeps its attribute as well as its bytes; with --yes below, the attribute is
  // gone after tagging.
  EXPECT_NE(Attributes(ro) & FILE_ATTRIBUTE_READONLY, 0u);

  const auto yes = Tag({"--yes", ro});
  EXPECT_EQ(yes.exitCode, 0u) << yes.err;
  EXPECT_TRUE(LooksTagged(ReadBytes(ro), fixtures::Plain1044()));
  EXPECT_EQ(Attributes(ro) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(Win32Cli, ReadOnlyFileWithInputFromNulIsSkippedAsWithoutAConsole) {
  // `< NUL` in cmd: a character device, yet no console to answer.
  const std::string ro = Wav("ro.wav");
  AddAttributes(ro, FILE_ATTRIBUTE_READONLY);
  // Start and Collect are called directly because Tag offers no way to ask for NUL as the input.
  PROCESS_INFORMATION p = Start(TagExe(), {ro}, dir.Path(), "", true);
  const auto r = Collect(p, dir.Path());
  EXPECT_EQ(r.exitCode, 1u) << r.err;
  EXPECT_NE(r.err.find("skipped: no terminal to answer"), std::string::npos) << r.err;
  // NUL and a console are both character devices, so a check of the file type alone would print
  // the question and wait for nobody.
  EXPECT_EQ(r.err.find("[c]ancel?"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(ro), fixtures::Plain1044());
}

TEST_F(Win32Cli, TagsAPathLongerThan260Characters) {
  // Each round adds 34 characters, so the folder ends up between 300 and 333 long, while every
  // single name in it stays short enough for the file system.
  std::string folder = dir.Path();
  while (folder.size() < 300) folder += "\\another-level-of-a-sample-library";
  MakeFolders(folder);
  const std::string path = folder + "\\long.wav";
  ASSERT_TRUE(WriteBytes(path, fixtures::Plain1044()));
  const auto one = Tag({path});
  EXPECT_EQ(one.exitCode, 0u) << one.err;
  EXPECT_TRUE(LooksTagged(ReadBytes(path), fixtures::Plain1044()));
  // The first run was given the long path itself. This one gets the short folder on top and has to
  // build the long path while walking down.
  const auto walked = Tag({"--yes", "--disk-based", dir.Path()});
  EXPECT_EQ(walked.exitCode, 0u) << walked.err;
  EXPECT_EQ(ReadBytes(path)[1052], 25);
}

TEST_F(Win32Cli, AutoReadsNamesOnlyAndSaysSoWhereTheNameIsSilent) {
  // 2,000 frames at 1,000 Hz are two seconds: 4 beats at 120 BPM, a tempo
  // far likelier than its half or double, so the name alone is sure of it.
  const Bytes second = fixtures::Wave().Fmt(1, 1000, 8).Data(2000).Get();
  const std::string named = Wav("beat 120bpm.wav", second);
  const std::string silent = Wav("beat.wav", second);
  // 16 beats at 148 or 8 at 74: packs name some loops in double time, and
  // no sound says which, so the name is a guess.
  const Bytes sixteen = fixtures::Wave().Fmt(1, 1000, 8).Data(6486).Get();
  // 6486 frames at 1,000 Hz last 6.486 seconds; times 148 / 60 that is 16.0 beats, and at 74 BPM
  // 8.0. Both are whole loops, so the length cannot settle it.
  const std::string doubt = Wav("bass 148bpm.wav", sixteen);
  const auto r = Tag({"--loop", "auto", named, silent, doubt});
  // Two of the three files are left alone, which makes the status 1, but the file with the clear
  // name is still tagged.
  EXPECT_EQ(r.exitCode, 1u) << r.err;
  EXPECT_NE(r.err.find("sound analysis is not in this build"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("unsure of its beats"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(silent), second);
  EXPECT_EQ(ReadBytes(doubt), sixteen);
  const auto acid = engine::ReadAcidChunk(named);
  ASSERT_TRUE(acid.has_value()) << r.err;
  EXPECT_EQ(acid->settings.LoopBeats(), 4);
}

TEST_F(Win32Cli, OneRunAfterRandomKillsFinishesEveryFile) {
  constexpr int kFiles = 120;
  constexpr int kKills = 5;
  const char* fixed = std::getenv("QUORVANE_KILL_SEED");
  // Text that is not a number gives seed 0, which is then used like any other seed.
  const uint64_t seed = fixed ? std::strtoull(fixed, nullptr, 10) : std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (QUORVANE_KILL_SEED repeats it)");
  std::mt19937_64 random(seed);

  // Untagged files and files missing their last pad byte, which a clean run
  // tags from scratch.
  const Bytes plain = fixtures::Plain1044();
  const Bytes odd =
      fixtures::Wave().Fmt(1, 8000, 8).Chunk("data", Bytes(999, 0x80), {}, false).Get();
  // Holds a twin of every file under the same name. The clean run over it gives the time for
  // placing the kills and, at the end, the bytes to compare with.
  testing_support::TempDir timing;
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(1000 + i) + (i % 2 ? "-odd" : "-plain") + ".wav";
    paths.push_back(Wav(name, i % 2 ? odd : plain));
    ASSERT_TRUE(WriteBytes(timing.Path() + "\\" + name, i % 2 ? odd : plain));
  }
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(win32_support::Run(TagExe(), {"--loop", "4", timing.Path()}, timing.Path()).exitCode,
            0u);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);

  // Kills fall within the first four fifths of the measured time, so most should hit a program
  // still at work: a clean run of 500 ms gives moments from 0 to 400 ms.
  std::uniform_int_distribution<long long> moment(0, whole.count() * 4 / 5);
  int landed = 0;
  for (int k = 0; k < kKills; ++k) {
    PROCESS_INFORMATION p = Start(TagExe(), {"--loop", "4", dir.Path()}, timing.Path());
    ASSERT_NE(p.hProcess, nullptr);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    // The call fails for a process that has already ended, so landed counts just the kills that
    // came in time.
    if (::TerminateProcess(p.hProcess, 99)) ++landed;
    (void)Collect(p, timing.Path());
  }
  const auto rerun =
      win32_support::Run(TagExe(), {"--loop", "4", "--yes", dir.Path()}, timing.Path());
  EXPECT_EQ(rerun.exitCode, 0u) << rerun.err;

  // Every file is now exactly what one clean run makes of it.
  int unfinished = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(1000 + i) + (i % 2 ? "-odd" : "-plain") + ".wav";
    // The twins were never interrupted, so any difference, even one byte, means that a kill left
    // something the re-run did not mend.
    if (ReadBytes(paths[static_cast<std::size_t>(i)]) != ReadBytes(timing.Path() + "\\" + name))
      ++unfinished;
  }
  // Printed on success too: the number of landed kills is not checked, and a pass with few of them
  // proves little.
  std::cout << "[ kills    ] " << kFiles << " files, whole run " << whole.count() / 1000 << " ms, "
            << landed << " of " << kKills << " kills landed, " << unfinished
            << " files not finished by the re-run\n";
  EXPECT_EQ(unfinished, 0);
}

}  // namespace
