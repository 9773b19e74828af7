// SPDX-License-Identifier: GPL-3.0-or-later
// The progress line of long runs: drawn on a terminal only, and never mixed
// into what the run says otherwise.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "RunTag.h"
#include "cli/ProgressLine.h"
#include "support/TempDir.h"
#include "support/WaveFixtures.h"

namespace {

// Checks the progress line at two levels: the text built from counts and seconds, and the built
// program run on a pretend terminal. The fixture fills a temporary folder with three untagged
// files, and its tests run the program with RunOnTerminal. Where the same command is also run with
// its output piped, the terminal's text, once the drawings are stripped from it, must equal the
// piped text.
TEST(ProgressText, CountsRateAndTimeLeft) {
  struct Case {
    std::size_t done, total;
    double seconds;
    const char* text;
  };
  // The rate is done over seconds and the time left is the remaining files over that rate: 100
  // files in 10 s give 10.0 files/s, and 9900 more take 990 s, or 16:30. With nothing done there
  // is no rate, and with everything done no time left.
  const Case cases[] = {
      {0, 10, 0.0, "0 of 10 files"},
      {0, 1, 5.0, "0 of 1 file"},
      {5, 10, 2.0, "5 of 10 files, 2.5 files/s, 0:02 left"},
      {10, 10, 4.0, "10 of 10 files, 2.5 files/s"},
      {100, 10000, 10.0, "100 of 10000 files, 10.0 files/s, 16:30 left"},
      {1, 100000, 1.0, "1 of 100000 files, 1.0 files/s, 27:46:39 left"},
      {3, 4, 0.9, "3 of 4 files, 3.3 files/s, 0:01 left"},  // a part of a second is a second
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::ProgressText(c.done, c.total, c.seconds), c.text);
  }
}

class Progress : public ::testing::Test {
 protected:
  Progress() {
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) dir.Write(name, fixtures::Plain1044());
  }
  // What a terminal shows once the progress drawings are taken out, with
  // the terminal's line ends made plain.
  static std::string WithoutProgress(const std::string& screen) {
    // A drawing runs from a carriage return to the erase code ESC [K. This must go before the line
    // ends are made plain, while every carriage return is still there to mark a start.
    std::string rest = std::regex_replace(screen, std::regex("\r[^\r\n]*\x1b\\[K"), "");
    return std::regex_replace(rest, std::regex("\r\n"), "\n");
  }

  testing_support::TempDir dir;
};

TEST_F(Progress, ShownOnATerminalWhileTagging) {
  const std::vector<std::string> args = {"--yes",       "--loop", "4",    "a.wav",
                                         "missing.wav", "b.wav",  "c.wav"};
  const auto screen = run_tag::RunOnTerminal(dir, args);
  EXPECT_EQ(screen.status, 1);
  EXPECT_NE(screen.out.find("\r0 of 4 files\x1b[K"), std::string::npos) << screen.out;
  // The line is gone before the summary.
  EXPECT_LT(screen.out.rfind("files"), screen.out.find("Operation completed.")) << screen.out;

  // The first run tagged these files, so they are written afresh for the piped run to start from
  // the same state.
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) dir.Write(name, fixtures::Plain1044());
  const auto piped = run_tag::Run(dir, args);
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.err.find('\r'), std::string::npos) << piped.err;
  EXPECT_EQ(piped.err.find("files"), std::string::npos) << piped.err;
  // A terminal receives both streams as one text, so the piped streams are joined for the
  // comparison.
  EXPECT_EQ(WithoutProgress(screen.out), piped.out + piped.err);
}

TEST_F(Progress, ShownOnATerminalWhileAnalysing) {
  const std::vector<std::string> args = {"--analyze", "a.wav", "b.wav", "c.wav"};
  const auto screen = run_tag::RunOnTerminal(dir, args);
  EXPECT_EQ(screen.status, 0);
  EXPECT_NE(screen.out.find("\r0 of 3 files\x1b[K"), std::string::npos) << screen.out;
  const auto piped = run_tag::Run(dir, args);
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(WithoutProgress(screen.out), piped.out);
}

TEST_F(Progress, ShownOnATerminalWhileTaggingFromValues) {
  dir.Write("v.csv", fixtures::Bytes{'p', 'a', 't', 'h', ',', 'b', 'e', 'a', 't', 's', '\n', 'a',
                                     '.', 'w', 'a', 'v', ',', '4', '\n'});
  const auto screen = run_tag::RunOnTerminal(dir, {"--values", "v.csv"});
  EXPECT_EQ(screen.status, 0) << screen.out;
  EXPECT_NE(screen.out.find("\r0 of 1 file\x1b[K"), std::string::npos) << screen.out;
  EXPECT_EQ(WithoutProgress(screen.out),
            "Operation completed. 1 tagged, 0 finished, 0 skipped, 0 failed.\n");
}

// A question takes the line away, and the answer typed is not drawn over.
TEST_F(Progress, QuestionsStandOnTheirOwnLine) {
  // Tagging a.wav first makes the next run ask about it, while b.wav needs no question.
  ASSERT_EQ(run_tag::Run(dir, {"--yes", "a.wav"}).status, 0);
  const auto screen = run_tag::RunOnTerminal(dir, {"--loop", "4", "a.wav", "b.wav"}, "y\n");
  EXPECT_EQ(screen.status, 0) << screen.out;
  const std::string rest = WithoutProgress(screen.out);
  EXPECT_EQ(rest.find("files"), std::string::npos) << rest;
  // An erase with no text before it takes the line away without drawing a new one.
  EXPECT_NE(screen.out.find("\r\x1b[K"), std::string::npos) << screen.out;
}

}  // namespace
