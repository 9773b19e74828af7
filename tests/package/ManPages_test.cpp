// SPDX-License-Identifier: GPL-3.0-or-later
// The manual pages against the programs: quorvane-tag's page names every
// option its --help lists; both pages name the settings files, the folders
// they are looked for in, the logs and the version the code has.

#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "platform/AppInfo.h"
#include "platform/trap.h"
#include "services/AppTrackConfig.h"

namespace {

// Returns only what the command writes to standard output. A pipe that cannot be opened gives an
// empty text and the exit status is dropped, so callers have to check the text itself.
std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  ::pclose(pipe);
  return text;
}

// A page that cannot be opened reads as empty, which makes the searches in the tests fail.
std::string Source(const std::string& name) {
  std::ifstream in(std::string(QUORVANE_MAN_DIR) + "/" + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page's text with roff's escaped hyphens, font changes and requests
// taken out.
std::string ManPage(const std::string& name) {
  std::string text = std::regex_replace(Source(name), std::regex(R"(\\-)"), "-");
  // Font changes go so that an option set in bold, such as \fB--help\fR, becomes --help.
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
  // The leading newline limits this to requests at the start of a line: ".B --help" becomes
  // "--help", while dots inside the text stay.
  return std::regex_replace(text, std::regex(R"(\n\.[A-Z]+ *)"), "\n");
}

std::set<std::string> Options(const std::string& help) {
  std::set<std::string> options;
  // An option must follow the start, a blank or a comma, so the hyphen in a word like re-read is
  // not taken for one. From "-o, --output=FILE" the second group yields -o and --output.
  const std::regex option(R"((^|[\s,])(--?[a-z][a-z-]*))");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
       it != std::sregex_iterator(); ++it) {
    options.insert((*it)[2]);
  }
  return options;
}

// What both pages must say about the settings and the logs.
const char* const kFacts[] = {
    platform::trap::kSettingsFileName,
    platform::trap::kErrorLogName,
    platform::trap::kTraceLogName,
    "$XDG_CONFIG_HOME/quorvane/",
    "~/.config/quorvane/",
    "$XDG_CONFIG_DIRS",
    "/etc/xdg/quorvane/",
    "$XDG_STATE_HOME/quorvane/",
    "~/.local/state/quorvane/",
};

TEST(QuorvaneTagManPage, NamesEveryOptionOfTheHelp) {
  const std::set<std::string> options = Options(Output(QUORVANE_TAG_EXE " --help"));
  // Without this check an empty help text would give an empty set, and the loop below would pass
  // without testing anything.
  ASSERT_TRUE(options.count("--version")) << "no options read from --help";
  const std::string page = ManPage("quorvane-tag.1");
  for (const std::string& option : options) {
    EXPECT_NE(page.find(option), std::string::npos) << option;
  }
}

TEST(QuorvaneTagManPage, HasExitStatusExamplesFilesAndTheVersion) {
  const std::string source = Source("quorvane-tag.1");
  for (const char* section : {"EXIT STATUS", "EXAMPLES", "FILES"}) {
    EXPECT_TRUE(std::regex_search(source, std::regex(std::string("\\n\\.SH \"?") + section)))
        << section;
  }
  const std::string page = ManPage("quorvane-tag.1");
  EXPECT_NE(page.find(platform::app::kRelease), std::string::npos);
  for (const char* fact : kFacts) {
    if (std::string(fact).find(".log") != std::string::npos) continue;
    EXPECT_NE(page.find(fact), std::string::npos) << fact;
  }
}

TEST(QuorvaneTagManPage, IsWrittenForAPersonAndTellsHowToPassAnyName) {
  const std::string page = ManPage("quorvane-tag.1");
  for (const char* clutter : {"Excludes", "Needs:", "REQUIRED", "TEXT", "[OPTIONS]"}) {
    EXPECT_EQ(page.find(clutter), std::string::npos) << clutter;
  }
  for (const char* text : {"--yes=no.wav", "-- *.wav", "./*.wav", "terminal to answer"}) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
}

#ifdef QUORVANE_WINDOW_MAN_PAGE
// The window has the panel at the top left, the buttons to its right and the
// list across the width below both.
TEST(QuorvaneManPage, PlacesThePanelWhereTheWindowHasIt) {
  const std::string page = std::regex_replace(ManPage("Quorvane.1"), std::regex(R"(\s+)"), " ");
  EXPECT_NE(page.find("panel at the top left, above the list"), std::string::npos);
  EXPECT_EQ(page.find("beside the list"), std::string::npos);
}

TEST(QuorvaneManPage, NamesTheSettingsFilesFoldersLogsAndVersion) {
  const std::string page = ManPage("Quorvane.1");
  for (const char* fact : kFacts) EXPECT_NE(page.find(fact), std::string::npos) << fact;
  for (const std::string& fact : {std::string(services::kAppTrackIniName), std::string("help.htm"),
                                  std::string("Quorvane ") + platform::app::kRelease,
                                  std::string("&version=") + platform::app::kRelease}) {
    EXPECT_NE(page.find(fact), std::string::npos) << fact;
  }
}
#endif

}  // namespace
