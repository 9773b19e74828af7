// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/listing/Listing.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "platform/FileAttributes.h"
#include "platform/RunTimeError.h"
#include "support/TempDir.h"
#include "support/TreeHelpers.h"
#include "support/Unprivileged.h"

namespace {

using namespace platform;
using namespace testing_support;
using Names = std::set<std::string>;

// Checks directory listing on a real tree, then file deletion and directory identity. The fixture
// builds the same entries before each of its tests, which call ListDirectory with a folder and
// pattern in one string plus an attribute mask. Results are mostly compared as sets of names, so
// order counts only in the test that compares vectors. The remaining tests build small trees of
// their own.
Names NamesOf(const std::vector<ListedEntry>& entries) {
  Names names;
  for (const auto& e : entries) names.insert(e.name);
  return names;
}

// One folder holding one entry of every kind the admission rule tells apart.
class ListingTree : public ::testing::Test {
 protected:
  // Runs before each test of the fixture. If a fatal assertion fails here, gtest skips the test
  // body, so no test runs on half a tree.
  void SetUp() override {
    dir_.Write("plain.wav", {1});
    dir_.Write(".hidden.wav", {1});
    ::chmod(dir_.Write("ro.wav", {1}).c_str(), 0444);
    MakeFolder(dir_ / "sub");
    MakeFolder(dir_ / ".hsub");
    ASSERT_TRUE(MakeFifo(dir_ / "fifo.wav"));
    ASSERT_TRUE(MakeSocket(dir_ / "sock.wav"));
    MakeLink("plain.wav", dir_ / "filelink");
    MakeLink("sub", dir_ / "dirlink");
    // The target is never created. No listing in these tests is expected to show this entry.
    MakeLink("missing", dir_ / "dangling.wav");
  }
  // gtest makes a new fixture object for each test, so each one gets its own folder.
  TempDir dir_;
};

TEST_F(ListingTree, AdmitsAnEntryOnlyWhenTheMaskHoldsEveryAttributeItCarries) {
  // The read-only file is in the basic set: it is listed with mask 0, so read-only does not keep
  // an entry out.
  const Names files = {"plain.wav", "ro.wav", "filelink"};
  // "." and ".." count as folders and not as hidden, in spite of the leading dot.
  const Names dirs = {".", "..", "sub", "dirlink"};
  const Names hidden = {".hidden.wav"};
  const Names system = {"fifo.wav", "sock.wav"};
  auto join = [](std::initializer_list<Names> parts) {
    Names all;
    for (const auto& p : parts) all.insert(p.begin(), p.end());
    return all;
  };
  struct Case {
    uint32_t mask;
    Names expected;
  };
  // An entry with two attributes needs both bits: .hsub is missing under kAttrHidden alone and
  // under kAttrDirectory alone, and appears when they are combined. kAttrVolume by itself adds
  // nothing.
  const Case cases[] = {
      {0, files},
      {kAttrReadOnly, files},
      {kAttrHidden, join({files, hidden})},
      {kAttrSystem, join({files, system})},
      {kAttrVolume, files},
      {kAttrDirectory, join({files, dirs})},
      {kAttrHidden | kAttrDirectory, join({files, dirs, hidden, {".hsub"}})},
      {kAttrHidden | kAttrSystem | kAttrVolume | kAttrDirectory,
       join({files, dirs, hidden, system, {".hsub"}})},
  };
  for (const auto& c : cases) {
    // "*.*" is expected to match names without a dot too, such as sub and filelink.
    EXPECT_EQ(NamesOf(ListDirectory(dir_.Path() + "/*.*", c.mask)), c.expected) << c.mask;
  }
}

TEST_F(ListingTree, KeepsTheSystemOrderAndTellsFoldersFollowingLinks) {
  auto entries = ListDirectory(dir_.Path() + "/*", 30);
  std::vector<std::string> got, want;
  for (const auto& e : entries) {
    got.push_back(e.name);
    // The flag describes the target of a link, so it is true for dirlink and false for filelink.
    EXPECT_EQ(e.directory, e.name == "." || e.name == ".." || e.name == "sub" ||
                               e.name == "dirlink" || e.name == ".hsub")
        << e.name;
  }
  // Reads the folder directly as the reference for the order. The tree must not change between the
  // two passes.
  DIR* d = ::opendir(dir_.Path().c_str());
  ASSERT_NE(d, nullptr);
  while (const dirent* e = ::readdir(d)) {
    if (std::string(e->d_name) != "dangling.wav") want.push_back(e->d_name);
  }
  ::closedir(d);
  EXPECT_EQ(got, want);
}

TEST_F(ListingTree, PatternsSelectByNameCaseSensitively) {
  struct Case {
    std::string pattern;
    uint32_t mask;
    Names expected;
  };
  // The mask widens the result and does not select a kind: "plain.wav" is still found with
  // kAttrDirectory. An exact name gets no exception either, so "sub" with mask 0 gives nothing.
  const Case cases[] = {
      {"*.wav", 0, {"plain.wav", "ro.wav"}},
      {"p?ain.*", 0, {"plain.wav"}},
      {"*.WAV", 0, {}},
      {"sub", kAttrDirectory, {"sub"}},
      {"sub", 0, {}},
      {"dirlink", kAttrDirectory, {"dirlink"}},
      {".hsub", kAttrDirectory, {}},
      {".hsub", kAttrDirectory | kAttrHidden, {".hsub"}},
      {"plain.wav", kAttrDirectory, {"plain.wav"}},
      {"fifo.wav", kAttrDirectory, {}},
      {"dangling.wav", 30, {}},
      {"missing", 30, {}},
      {".", kAttrDirectory, {"."}},
      {"", 30, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NamesOf(ListDirectory(dir_.Path() + "/" + c.pattern, c.mask)), c.expected)
        << c.pattern;
  }
}

TEST_F(ListingTree, APatternWithoutFolderNamesTheCurrentOne) {
  CurrentFolder here(dir_.Path());
  EXPECT_EQ(NamesOf(ListDirectory("sub", kAttrDirectory)), Names{"sub"});
  EXPECT_EQ(NamesOf(ListDirectory("*.wav", 0)), (Names{"plain.wav", "ro.wav"}));
}

TEST_F(ListingTree, AMissingFolderOrAPlainFileListsNothing) {
  EXPECT_TRUE(ListDirectory(dir_ / "missing/*.*", 30).empty());
  // A plain file used as a folder gives an empty result and no error, just like a missing folder.
  // A folder that exists but cannot be read raises, as the next test shows.
  EXPECT_TRUE(ListDirectory(dir_ / "plain.wav/*.*", 30).empty());
  EXPECT_TRUE(ListDirectory(dir_ / "missing/sub", 30).empty());
}

TEST(Listing, AFolderThatCannotBeReadRaisesPermissionDenied) {
  TempDir dir;
  MakeFolder(dir / "locked");
  dir.Write("locked/a.wav", {1});
  ::chmod((dir / "locked").c_str(), 0);
  const std::string pattern = dir / "locked/*.*";
  // Permission bits do not stop a privileged user, so the listing runs without privileges. The
  // result tells the outcomes apart: 0 for the expected error, 2 for another error number, 1 for
  // no error.
  EXPECT_EQ(RunUnprivileged([&] {
              try {
                (void)ListDirectory(pattern, 0);
              } catch (const RunTimeError& e) {
                return e.Number() == kErrPermissionDenied ? 0 : 2;
              }
              return 1;
            }),
            0);
}

TEST(Listing, DeleteFileRemovesAFileAndRaisesOtherwise) {
  TempDir dir;
  auto file = dir.Write("a.wav", {1});
  DeleteFile(file);
  EXPECT_FALSE(std::filesystem::exists(file));
  try {
    DeleteFile(file);
    FAIL() << "no error for a missing file";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Number(), kErrFileNotFound);
  }
  MakeFolder(dir / "sub");
  // DeleteFile does not remove folders, not even an empty one. Here only the exception type is
  // fixed, not its number.
  EXPECT_THROW(DeleteFile(dir / "sub"), RunTimeError);
  EXPECT_THROW(DeleteFile(""), RunTimeError);
}

TEST(Listing, DirectoryIdFollowsLinks) {
  TempDir dir;
  MakeFolder(dir / "sub");
  MakeLink("sub", dir / "link");
  // Two paths to one folder must give equal ids, so a folder reached through a link can be
  // recognized as the same one.
  EXPECT_EQ(GetDirectoryId(dir / "sub"), GetDirectoryId(dir / "link"));
  EXPECT_THROW((void)GetDirectoryId(dir / "missing"), RunTimeError);
}

}  // namespace
