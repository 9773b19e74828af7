// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trap.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/AppInfo.h"
#include "platform/IniFile.h"
#include "platform/RunTimeError.h"
#include "support/SettingsSandbox.h"
#include "support/TempDir.h"

namespace {

// Exercises the error trap with settings and logs confined to temporary folders. Traced registers
// a procedure on the calling thread's stack, runs a body, and records, counts and swallows what it
// throws; Registered keeps the same stack but lets the error through. FSCLIENT.INI decides whether
// errors and calls are also logged. It has to be in place before the first traced call after a
// reset, so tests that change it later call ResetForTests again. Call depth belongs to a thread,
// while the error count is shared by the process.
class TrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::app::OverrideApplicationFolder(dir.Path());
    platform::trap::ResetForTests();
  }
  void TearDown() override {
    // The override and the trap's state outlive the fixture, so both are put back for the next
    // test.
    platform::app::OverrideApplicationFolder("");
    platform::trap::ResetForTests();
  }
  std::string ReadLog(const char* name) const {
    // A log that does not exist reads as an empty string, so a search in it finds nothing and
    // needs no separate check.
    std::ifstream log(places.LogFolder() + "/" + name);
    return {std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  }

  testing_support::SettingsSandbox places;
  testing_support::TempDir dir;  // the application folder
};

TEST_F(TrapTest, ErrorLeavesTheProcedureAndTheCallerGoesOn) {
  int reached = 0;
  platform::trap::Traced("main", "Sub Form_Load", [&] {
    reached = 1;
    throw platform::RunTimeError(53, "test", "File not found: x");
    reached = 2;  // never runs
  });
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(platform::trap::CallDepth(), 0u);
  EXPECT_EQ(platform::trap::ErrorCount(), 1u);
  auto last = platform::trap::LastError();
  // Module and procedure come from the Traced call, number and description from the error thrown.
  EXPECT_EQ(last.module, "main");
  EXPECT_EQ(last.procedure, "Sub Form_Load");
  EXPECT_EQ(last.number, 53);
  EXPECT_EQ(last.description, "File not found: x");
}

TEST_F(TrapTest, RegisteredPassesErrorsOnAndStillPops) {
  EXPECT_THROW(
      platform::trap::Registered("main", "Sub Acidize", [] { throw std::runtime_error("boom"); }),
      std::runtime_error);
  EXPECT_EQ(platform::trap::CallDepth(), 0u);
  // The error is still on its way to an outer trap, so it is not counted here.
  EXPECT_EQ(platform::trap::ErrorCount(), 0u);
}

TEST_F(TrapTest, DeepRecursionBeyondTheStackCapUnwindsCleanly) {
  // Pushes beyond the cap still count towards the depth. If they did not, the 50 extra pops would
  // take off entries of procedures that are still running.
  for (std::size_t i = 0; i < platform::trap::kMaxCallDepth + 50; ++i)
    platform::trap::fsPUSH("m", "Sub p", "");
  EXPECT_EQ(platform::trap::CallDepth(), platform::trap::kMaxCallDepth + 50);
  for (std::size_t i = 0; i < platform::trap::kMaxCallDepth + 50; ++i)
    platform::trap::fsPOP("m", "Sub p", "");
  EXPECT_EQ(platform::trap::CallDepth(), 0u);
}

// A worker thread traps its own errors: its call stack is its own (an error
// report names only its procedures), the count is the process's.
TEST_F(TrapTest, EachThreadHasItsOwnCallStack) {
  std::ofstream(dir / "FSCLIENT.INI") << "[fsclient]\nLogErrors=1\n";
  // Stays open while the worker runs, so a stack shared between threads would show it in the
  // worker's reports.
  platform::trap::fsPUSH("main", "Sub Form_Load", "");
  // A value the worker cannot end with, so 0 later proves that it stored its own depth.
  std::size_t workerDepth = 99;
  std::thread worker([&] {
    for (int i = 0; i < 200; ++i) {
      platform::trap::Traced("walk", "Sub EnumFiles", [] { throw std::runtime_error("denied"); });
    }
    workerDepth = platform::trap::CallDepth();
  });
  for (int i = 0; i < 200; ++i) platform::trap::Traced("main", "Sub RefreshForm", [] {});
  // Joining first makes it right to read workerDepth without a lock, and ends the worker's logging
  // before the log is read.
  worker.join();
  EXPECT_EQ(workerDepth, 0u);
  EXPECT_EQ(platform::trap::CallDepth(), 1u);
  platform::trap::fsPOP("main", "Sub Form_Load", "");
  EXPECT_EQ(platform::trap::ErrorCount(), 200u);
  const std::string errors = ReadLog("fsclient-errors.log");
  EXPECT_NE(errors.find("walk.Sub EnumFiles: denied\n  call stack:\n    walk.Sub EnumFiles"),
            std::string::npos);
  EXPECT_EQ(errors.find("main.Sub Form_Load"), std::string::npos);
}

TEST_F(TrapTest, WritesNothingWithoutSettingsFileAndLogsWhenAsked) {
  platform::trap::Traced("m", "Sub a", [] { throw std::runtime_error("first"); });
  // Without a settings file not even the folder above the logs may appear.
  EXPECT_FALSE(std::filesystem::exists(places.Root() / "state"));

  platform::trap::ResetForTests();
  std::ofstream(dir / "FSCLIENT.INI") << "[fsclient]\nLogErrors=1\nTraceCalls=1\n";
  platform::trap::Traced("m", "Sub b", [] { throw std::runtime_error("second"); });
  EXPECT_NE(ReadLog("fsclient-errors.log").find("m.Sub b: second"), std::string::npos);
  EXPECT_NE(ReadLog("fsclient-trace.log").find("enter m.Sub b"), std::string::npos);
  // The log folder is made for the user alone: the logs name the files.
  struct stat info {};
  ASSERT_EQ(::stat(places.LogFolder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_FALSE(std::ifstream(dir / "fsclient-trace.log").good());
}

TEST_F(TrapTest, TheFirstSettingsFileFoundWins) {
  struct Case {
    const char* name;
    // An empty text means that the folder gets no file, which differs from a file that says
    // TraceCalls=0: the first lets the search go on, the second ends it.
    std::string personal, system, application;
    bool traced;
  };
  const std::string on = "[fsclient]\nTraceCalls=1\n";
  const std::string off = "[fsclient]\nTraceCalls=0\n";
  const Case cases[] = {
      {"only beside the program", "", "", on, true},
      {"system folder before the program's", "", off, on, false},
      {"system folder", "", on, off, true},
      {"personal folder before all", on, off, off, true},
      {"personal folder says no", off, on, on, false},
      // Keys before any section, with a comment after the value.
      {"no section", "", "", "TraceCalls = yes   ; every call\n", true},
      {"none at all", "", "", "", false},
  };
  for (const Case& c : cases) {
    for (const auto& [folder, text] :
         {std::pair{places.PersonalFolder(), c.personal},
          std::pair{places.SystemFolder(), c.system}, std::pair{dir.Path(), c.application}}) {
      std::filesystem::remove(folder + "/FSCLIENT.INI");
      if (!text.empty()) std::ofstream(folder + "/FSCLIENT.INI") << text;
    }
    // The trace left by an earlier row would otherwise answer for this one.
    std::filesystem::remove_all(places.LogFolder());
    platform::trap::ResetForTests();
    platform::trap::Traced("m", "Sub c", [] {});
    EXPECT_EQ(ReadLog("fsclient-trace.log").find("enter m.Sub c") != std::string::npos, c.traced)
        << c.name;
  }
}

TEST_F(TrapTest, ALogFolderThatCannotBeMadeWritesNothingAndTheProgramGoesOn) {
  // A file where the state folder should be: no folder can be made below it.
  std::ofstream(places.Root() / "state") << "not a folder";
  // Both logs are on, so the call trace and the error report both meet the folder that cannot be
  // made.
  std::ofstream(dir / "FSCLIENT.INI") << "[fsclient]\nLogErrors=1\nTraceCalls=1\n";
  int reached = 0;
  platform::trap::Traced("m", "Sub d", [&] {
    reached = 1;
    throw std::runtime_error("third");
  });
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(platform::trap::ErrorCount(), 1u);
  EXPECT_EQ(platform::trap::CallDepth(), 0u);
}

// The logs are the kit's own regular files: a link in a log's place is not
// followed, a FIFO does not hang the program, and a new log is private.
TEST_F(TrapTest, LogsAreOnlyEverPrivateRegularFiles) {
  std::ofstream(dir / "FSCLIENT.INI") << "[fsclient]\nLogErrors=1\nTraceCalls=1\n";
  std::filesystem::create_directories(places.LogFolder());
  std::ofstream(dir / "target") << "mine\n";
  // Writing through the link would change the target, whose text is compared below.
  std::filesystem::create_symlink(dir / "target", places.LogFolder() + "/fsclient-trace.log");
  // A plain open for writing blocks on a FIFO without a reader, and nothing reads here.
  ASSERT_EQ(::mkfifo((places.LogFolder() + "/fsclient-errors.log").c_str(), 0600), 0);
  ::alarm(20);  // a hang fails the test
  platform::trap::Traced("m", "Sub e", [] { throw std::runtime_error("fourth"); });
  ::alarm(0);
  EXPECT_EQ(platform::trap::ErrorCount(), 1u);
  std::ifstream target(dir / "target");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "mine\n");

  // Clears away the link and the FIFO, so that the trap has to create both logs itself.
  std::filesystem::remove_all(places.LogFolder());
  platform::trap::ResetForTests();
  ::umask(0);
  // With a umask of 0 nothing is stripped from the mode asked for, so the 0600 below must come
  // from the code that creates the log.
  platform::trap::Traced("m", "Sub f", [] { throw std::runtime_error("fifth"); });
  ::umask(022);
  for (const char* log : {"fsclient-trace.log", "fsclient-errors.log"}) {
    struct stat info {};
    ASSERT_EQ(::stat((places.LogFolder() + "/" + log).c_str(), &info), 0) << log;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << log;
  }
}

TEST_F(TrapTest, AHomeThatIsMissingIsNotCreated) {
  const char* home = ::getenv("HOME");
  // Copied because later changes to the environment may invalidate the pointer. The pointer itself
  // still tells whether HOME was set at all, for the restore at the end.
  const std::string saved = home ? home : "";
  ::unsetenv("XDG_STATE_HOME");
  ::setenv("HOME", (dir / "gone").c_str(), 1);
  std::ofstream(dir / "FSCLIENT.INI") << "[fsclient]\nLogErrors=1\nTraceCalls=1\n";
  platform::trap::Traced("m", "Sub g", [] { throw std::runtime_error("sixth"); });
  EXPECT_EQ(platform::trap::ErrorCount(), 1u);
  // With XDG_STATE_HOME unset the logs go below HOME, and a missing home must stay missing.
  EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
  // An existing home gets its state folders.
  std::filesystem::create_directory(dir / "gone");
  platform::trap::ResetForTests();
  platform::trap::Traced("m", "Sub h", [] { throw std::runtime_error("seventh"); });
  EXPECT_TRUE(std::filesystem::exists(dir / "gone/.local/state/quorvane/fsclient-errors.log"));
  if (home) {
    ::setenv("HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

// A settings file over 1 MiB is taken for absent (the next folder's counts),
// and one that is no regular file is never opened in a way that blocks.
TEST_F(TrapTest, SettingsFilesThatAreTooLargeOrNotFilesAreAbsent) {
  std::ofstream(dir / "FSCLIENT.INI") << "[fsclient]\nTraceCalls=1\n";
  {
    std::ofstream big(places.PersonalFolder() + "/FSCLIENT.INI");
    // The two lines and kMaxBytes semicolons together exceed the limit. The text says TraceCalls=0
    // in the folder searched first, so a trace can appear only if this file was skipped.
    big << "[fsclient]\nTraceCalls=0\n" << std::string(platform::IniFile::kMaxBytes, ';') << '\n';
  }
  platform::trap::Traced("m", "Sub i", [] {});
  EXPECT_NE(ReadLog("fsclient-trace.log").find("enter m.Sub i"), std::string::npos);
  EXPECT_TRUE(platform::IniFile::Read(places.PersonalFolder() + "/FSCLIENT.INI")
                  .Value("fsclient", "TraceCalls") == std::nullopt);

  const std::string fifo = places.SystemFolder() + "/apptrack.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::alarm(20);
  EXPECT_FALSE(platform::IniFile::Read(fifo).Value("apptrack", "Host"));
  ::alarm(0);
  // Exactly the limit is still read.
  std::ofstream(dir / "edge.ini") << "[a]\nk=v\n"
                                  << std::string(platform::IniFile::kMaxBytes - 8, ';');
  // The lines [a] and k=v take 4 bytes each with their line ends, 8 in all, and semicolons fill
  // the rest up to the limit.
  EXPECT_EQ(std::filesystem::file_size(dir / "edge.ini"), platform::IniFile::kMaxBytes);
  EXPECT_EQ(platform::IniFile::Read(dir / "edge.ini").Value("a", "k"), "v");
}

}  // namespace
