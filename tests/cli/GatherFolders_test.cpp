// SPDX-License-Identifier: GPL-3.0-or-later
// Folder arguments of quorvane-tag: walked exactly as a drop on the list.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "cli/GatherPaths.h"
#include "files/EnumFolders.h"
#include "support/TempDir.h"
#include "support/TreeHelpers.h"
#include "support/Unprivileged.h"

namespace {

using namespace testing_support;
using Paths = std::vector<std::string>;

// Runs files::EnumFolders directly with the pattern *.wav, so the tests compare with the walk's
// own order instead of spelling one out.
Paths Walk(const std::string& folder) {
  Paths events;
  files::EnumFolders walker;
  walker.OnFile([&](const std::string& path) { events.push_back(path); });
  walker.Go(folder, "*.wav");
  return events;
}

class GatherFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // One byte of content is enough: these tests choose files by name and place, never by what
    // they hold.
    for (const char* name :
         {"samples/kick.wav", "samples/snare.WAV", "samples/notes.txt", "samples/hats/hat.Wav",
          "samples/hats/open/oh.wav", "samples/.trash/old.wav", "other/bass.wav"})
      dir_.Write(name, {1});
  }
  struct Gathered {
    Paths files;
    bool failed = false;
  };
  Gathered Gather(const Paths& args) {
    std::ostringstream err;
    cli::RunReport report(err, false);
    Gathered out{cli::GatherPaths(args, report), false};
    // The report is read only after GatherPaths has returned, when its failures have been counted.
    // err_ is replaced on each call, so it holds the messages of the latest Gather alone.
    out.failed = report.ExitStatus() != 0;
    err_ = err.str();
    return out;
  }
  TempDir dir_;
  // Must stay below dir_: members are built in order of declaration, and this one takes dir_'s
  // path.
  CurrentFolder here_{dir_.Path()};
  std::string err_;
};

TEST_F(GatherFolders, AFolderGivesTheWalkInItsOrder) {
  auto out = Gather({"samples"});
  EXPECT_FALSE(out.failed);
  EXPECT_EQ(err_, "");
  EXPECT_EQ(out.files, Walk("samples"));
  // kick.wav, snare.WAV, hats/hat.Wav and hats/open/oh.wav: the ending matches in any case, while
  // notes.txt and the hidden .trash/old.wav stay out.
  EXPECT_EQ(out.files.size(), 4u);
}

TEST_F(GatherFolders, TrailingSeparatorsAreDropped) {
  const Paths want = Walk("samples");
  for (const char* name : {"samples/", "samples///", "./samples/"}) {
    const std::string arg = name;
    auto out = Gather({arg});
    EXPECT_FALSE(out.failed) << arg;
    Paths expected = want;
    // Only the end of the argument is trimmed: "./samples/" gives "./samples/kick.wav", with its
    // leading "./" kept.
    if (arg.rfind("./", 0) == 0)
      for (auto& p : expected) p = "./" + p;
    EXPECT_EQ(out.files, expected) << arg;
  }
  EXPECT_EQ(Gather({"./"}).files, Walk("."));
}

TEST_F(GatherFolders, EachPathOnceInArgumentOrder) {
  auto out = Gather({"other", "samples/kick.wav", "samples/", "other/bass.wav", "samples"});
  Paths want = {"other/bass.wav", "samples/kick.wav"};
  // kick.wav keeps the place of its earlier argument, so the walk of its folder adds just the
  // other three. The later bass.wav and the second "samples" add nothing.
  for (const auto& p : Walk("samples"))
    if (p != "samples/kick.wav") want.push_back(p);
  EXPECT_EQ(out.files, want);
  EXPECT_FALSE(out.failed);
}

TEST_F(GatherFolders, AHiddenFolderGivesNothingAsOnTheList) {
  auto out = Gather({"samples/.trash"});
  EXPECT_TRUE(out.files.empty());
  EXPECT_FALSE(out.failed);
  MakeFolder(dir_ / "empty");
  EXPECT_TRUE(Gather({"empty"}).files.empty());
}

TEST_F(GatherFolders, AnAbsoluteFolderKeepsItsForm) {
  auto out = Gather({dir_ / "samples/hats/"});
  EXPECT_EQ(out.files, (Paths{dir_ / "samples/hats/hat.Wav", dir_ / "samples/hats/open/oh.wav"}));
}

// The first spelling that reaches a file is the one kept; later ones through "./", a link to the
// file or a link to its folder are duplicates.
TEST_F(GatherFolders, EachRealFileOnceWhateverPathReachesIt) {
  std::filesystem::create_symlink(dir_ / "samples/kick.wav", dir_ / "link.wav");
  std::filesystem::create_symlink(dir_ / "samples", dir_ / "linked");
  auto out = Gather(
      {"samples/kick.wav", "./samples/kick.wav", "link.wav", "samples", "./samples", "linked"});
  Paths want = {"samples/kick.wav"};
  for (const auto& p : Walk("samples"))
    if (p != "samples/kick.wav") want.push_back(p);
  EXPECT_EQ(out.files, want);
  EXPECT_FALSE(out.failed);
}

TEST_F(GatherFolders, FoldersThatCannotBeListedAreNamedAndFail) {
  ::chmod((dir_ / "samples/hats").c_str(), 0);
  ::chmod((dir_ / "other").c_str(), 0);
  // Root can list a folder whatever its mode, so the check needs an ordinary user's rights. Its
  // outcome comes back as the return code, 0 when all is as expected.
  const int rc = RunUnprivileged([&] {
    auto out = Gather({"samples", "other"});
    const bool named =
        err_.find("quorvane-tag: samples/hats: folder skipped: Permission denied") !=
            std::string::npos &&
        err_.find("quorvane-tag: other: cannot list the folder: Permission denied") !=
            std::string::npos;
    std::sort(out.files.begin(), out.files.end());
    // A locked subfolder costs only its own files: those beside it are still gathered, though the
    // run counts as failed.
    const Paths files = {"samples/kick.wav", "samples/snare.WAV"};
    if (!out.failed || !named || out.files != files) {
      std::fprintf(stderr, "%s", err_.c_str());
      return 1;
    }
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

}  // namespace
