// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "files/FileSystemObject.h"
#include "platform/FileAttributes.h"
#include "platform/RunTimeError.h"
#include "support/TempDir.h"
#include "support/TreeHelpers.h"

namespace {

using namespace files;
using namespace testing_support;
using Names = std::set<std::string>;

// Checks folder and file objects against real temporary trees, then path splitting, joining and
// the collections. The folder tests build a tree in a TempDir, get a Folder through
// FileSystemObject and reduce its listings to sets of strings with two helpers, so the order of
// entries does not matter. Those helpers also check the fields of each entry they pass. Expected
// errors go through a third helper that turns a raised RunTimeError into a number to compare.
Names FileNames(const Folder& folder) {
  Names names;
  const auto files = folder.Files();
  for (const auto& f : *files) {
    EXPECT_EQ(f->Path(), folder.Path() + "/" + f->Name_());
    names.insert(f->Name_());
  }
  return names;
}

// Collects paths instead of names, because a listed subfolder is expected to have an empty name
// and no parent. The path is what identifies it.
Names SubFolderPaths(const Folder& folder) {
  Names paths;
  const auto folders = folder.SubFolders();
  for (const auto& f : *folders) {
    EXPECT_EQ(f->Name_(), "");
    EXPECT_EQ(f->ParentFolder(), nullptr);
    paths.insert(f->Path());
  }
  return paths;
}

// Returns the number of the RunTimeError that the action raises, or 0 when it returns normally.
// Other exception types are not caught and end the calling test as a failure.
int32_t ErrorNumber(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::RunTimeError& e) {
    return e.Number();
  }
  return 0;
}

TEST(Folder, AnEmptyFolderListsNothing) {
  TempDir dir;
  auto folder = FileSystemObject().GetFolder(dir.Path());
  EXPECT_EQ(folder->Files()->Count(), 0);
  EXPECT_EQ(folder->SubFolders()->Count(), 0);
}

TEST(Folder, ListsVisiblePlainFilesAndFoldersOnly) {
  TempDir dir;
  dir.Write("a.wav", {1});
  dir.Write(".h.wav", {1});
  ::chmod(dir.Write("ro.wav", {1}).c_str(), 0444);
  // A failed setup has to stop the test here: without the pipe the listing would still equal the
  // expected set and prove nothing about pipes.
  ASSERT_TRUE(MakeFifo(dir / "fifo.wav"));
  ASSERT_TRUE(MakeSocket(dir / "sock.wav"));
  MakeFolder(dir / "sub");
  MakeFolder(dir / ".hsub");
  // A link is listed under its own name but with the kind of its target, so link is expected among
  // the subfolders and alias.wav among the files.
  MakeLink("sub", dir / "link");
  MakeLink("a.wav", dir / "alias.wav");

  auto folder = FileSystemObject().GetFolder(dir.Path());
  EXPECT_EQ(FileNames(*folder), (Names{"a.wav", "ro.wav", "alias.wav"}));
  EXPECT_EQ(SubFolderPaths(*folder), (Names{dir / "sub", dir / "link"}));
}

TEST(Folder, EveryReadListsAfresh) {
  TempDir dir;
  dir.Write("a.wav", {1});
  auto folder = FileSystemObject().GetFolder(dir.Path());
  auto first = folder->Files();
  // The second file arrives between the two reads. The first collection is a snapshot and still
  // counts 1, while the second one counts 2.
  dir.Write("b.wav", {1});
  auto second = folder->Files();
  EXPECT_EQ(first->Count(), 1);
  EXPECT_EQ(second->Count(), 2);
  EXPECT_NE(first->Item(1), second->Item(1));
}

TEST(Folder, AttributesReadAndChangeThePath) {
  TempDir dir;
  MakeFolder(dir / "sub");
  auto folder = FileSystemObject().GetFolder(dir / "sub");
  EXPECT_TRUE(folder->Attributes() & platform::kAttrDirectory);
  // With an argument Attributes changes the path's attributes, without one it reads them. Passing
  // 0 below takes the read-only mark off again.
  folder->Attributes(platform::kAttrReadOnly);
  EXPECT_TRUE(folder->Attributes() & platform::kAttrReadOnly);
  folder->Attributes(0);
  EXPECT_FALSE(folder->Attributes() & platform::kAttrReadOnly);
  // GetFolder returns an object even for an empty path, as the test of denied paths shows, so the
  // error comes from reading the attributes.
  EXPECT_EQ(ErrorNumber([] { (void)FileSystemObject().GetFolder("")->Attributes(); }),
            platform::kErrFileNotFound);
}

TEST(File, DeleteRemovesTheFileAndRaisesWhenItIsGone) {
  TempDir dir;
  dir.Write("a.wav", {1});
  // The file is used after the temporaries of this statement have ended, so it must work without
  // them.
  auto file = FileSystemObject().GetFolder(dir.Path())->Files()->Item(1);
  file->Delete();
  EXPECT_FALSE(std::filesystem::exists(dir / "a.wav"));
  // The object outlives the file on disk and can be asked again. The second call must report the
  // missing file, not pass silently.
  EXPECT_EQ(ErrorNumber([&] { file->Delete(); }), platform::kErrFileNotFound);
}

TEST(GetFolder, KeepsAnExistingPathUnchanged) {
  TempDir dir;
  MakeFolder(dir / "sub");
  FileSystemObject fso;
  // A doubled slash and a trailing "/." lead to the same folder, yet the path must come back
  // exactly as given, without being normalized.
  for (const std::string& path : {dir / "sub", dir.Path() + "//sub", dir / "sub/."}) {
    auto folder = fso.GetFolder(path);
    EXPECT_EQ(folder->Path(), path);
    EXPECT_EQ(folder->Name_(), "");
    EXPECT_EQ(folder->ParentFolder(), nullptr);
  }
}

TEST(GetFolder, GivesAnEmptyFolderForWhatItDenies) {
  TempDir dir;
  MakeFolder(dir / ".hidden");
  dir.Write(".hidden/a.wav", {1});
  ASSERT_TRUE(MakeFifo(dir / "fifo"));
  // A denied folder must not fall back to the current folder or the root.
  dir.Write("here.wav", {1});
  MakeFolder(dir / "here");
  // With this folder current, a fallback for the empty path would find here.wav and the folder
  // here, and the zero counts below would fail.
  CurrentFolder here(dir.Path());
  // The fourth path names an existing visible folder and is denied for its trailing slash alone,
  // while "sub/." in the test above is accepted.
  for (const std::string& path :
       {dir / "missing", dir / ".hidden", dir / "fifo", dir.Path() + "/", std::string()}) {
    auto folder = FileSystemObject().GetFolder(path);
    // Must be fatal, because the next lines dereference the pointer.
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Path(), "") << path;
    EXPECT_EQ(folder->Name_(), "");
    EXPECT_EQ(folder->ParentFolder(), nullptr);
    EXPECT_EQ(folder->Files()->Count(), 0) << path;
    EXPECT_EQ(folder->SubFolders()->Count(), 0) << path;
  }
}

TEST(GetFolder, OfAPlainFileListsNothing) {
  TempDir dir;
  auto file = dir.Write("a.wav", {1});
  auto folder = FileSystemObject().GetFolder(file);
  // Unlike a denied path, a plain file keeps its path in the Folder object. Only the two listings
  // are empty.
  EXPECT_EQ(folder->Path(), file);
  EXPECT_EQ(folder->Files()->Count(), 0);
  EXPECT_EQ(folder->SubFolders()->Count(), 0);
}

TEST(FileSystemObject, ExistenceChecks) {
  TempDir dir;
  MakeFolder(dir / "sub");
  MakeFolder(dir / ".hidden");
  auto file = dir.Write("a.wav", {1});
  FileSystemObject fso;
  struct Case {
    std::string path;
    bool file, folder;
  };
  // Neither check tells files from folders: both are true for sub and for a.wav. They differ on
  // the hidden folder, which FileExists sees and FolderExists does not.
  const Case cases[] = {
      {dir / "sub", true, true},       {file, true, true}, {dir / ".hidden", true, false},
      {dir / "missing", false, false}, {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fso.FileExists(c.path), c.file) << c.path;
    EXPECT_EQ(fso.FolderExists(c.path), c.folder) << c.path;
  }
}

TEST(FileSystemObject, SplitsPaths) {
  FileSystemObject fso;
  struct Case {
    std::string path, fileName, parent, extension;
  };
  // The parent comes back with forward slashes, runs of them collapsed and none at the end, so
  // "C:/music//loops/x.wav" gives "C:/music/loops" and "/x.wav" gives "". A trailing separator
  // means an empty file name. The extension is what follows the last dot of the last part only:
  // "dir.x/file" has none, "a.b.wav" has "wav".
  const Case cases[] = {
      {"C:/music//loops/x.wav", "x.wav", "C:/music/loops", "wav"},
      {"x.wav", "x.wav", "", "wav"},
      {"C:\\x.wav", "x.wav", "C:", "wav"},
      {"C:\\dir\\", "", "C:/dir", ""},
      {"/music/loops/", "", "/music/loops", ""},
      {"/music///", "", "/music", ""},
      {"a.b.wav", "a.b.wav", "", "wav"},
      {".wav", ".wav", "", "wav"},
      {"name.", "name.", "", ""},
      {"C:\\dir.x\\file", "file", "C:/dir.x", ""},
      {"dir.x/file", "file", "dir.x", ""},
      {"name", "name", "", ""},
      {"/x.wav", "x.wav", "", "wav"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fso.GetFileName(c.path), c.fileName) << c.path;
    EXPECT_EQ(fso.GetParentFolderName(c.path), c.parent) << c.path;
    EXPECT_EQ(fso.GetExtensionName(c.path), c.extension) << c.path;
  }
}

TEST(FileSystemObject, BuildPathJoinsWithOneSeparator) {
  FileSystemObject fso;
  EXPECT_EQ(fso.BuildPath("a", "b.wav"), "a/b.wav");
  EXPECT_EQ(fso.BuildPath("a/", "b.wav"), "a/b.wav");
  // An empty folder part must add no separator, or the relative name would turn into the absolute
  // path "/b.wav".
  EXPECT_EQ(fso.BuildPath("", "b.wav"), "b.wav");
}

TEST(Collections, PositionsAreOneBasedAndKeysAreRefused) {
  Files files;
  for (const char* name : {"a", "b", "c"}) {
    auto f = std::make_shared<File>();
    // Path and name are set by hand, so the collection is tested without touching the disk.
    f->SetPathAndName(std::string("/x/") + name, name);
    files.Add(f);
  }
  ASSERT_EQ(files.Count(), 3);
  EXPECT_EQ(files.Item(1)->Name_(), "a");
  EXPECT_EQ(files.Item(3)->Path(), "/x/c");

  // Positions outside 1 to Count give the first code. A string key gives the second, even "b",
  // which is the name of a file held here.
  constexpr int32_t kRange = platform::kErrSubscriptOutOfRange;
  constexpr int32_t kKey = platform::kErrInvalidArgument;
  EXPECT_EQ(ErrorNumber([&] { (void)files.Item(0); }), kRange);
  EXPECT_EQ(ErrorNumber([&] { (void)files.Item(4); }), kRange);
  EXPECT_EQ(ErrorNumber([&] { (void)files.Item(-1); }), kRange);
  EXPECT_EQ(ErrorNumber([&] { (void)files.Item("a"); }), kKey);
  EXPECT_EQ(ErrorNumber([&] { (void)files.Item(std::string()); }), kKey);
  EXPECT_EQ(ErrorNumber([&] { files.Remove(0); }), kRange);
  EXPECT_EQ(ErrorNumber([&] { files.Remove("b"); }), kKey);
  // The refused removals above must have left the collection whole.
  EXPECT_EQ(files.Count(), 3);

  // Removing position 2 takes out "b" and closes the gap, with the others still in the order they
  // were added.
  files.Remove(2);
  std::vector<std::string> left;
  for (const auto& f : files) left.push_back(f->Name_());
  EXPECT_EQ(left, (std::vector<std::string>{"a", "c"}));

  Folders folders;
  EXPECT_EQ(folders.Count(), 0);
  // In an empty collection even position 1 is out of range.
  EXPECT_EQ(ErrorNumber([&] { (void)folders.Item(1); }), kRange);
  folders.Add(std::make_shared<Folder>());
  EXPECT_EQ(folders.Count(), 1);
}

}  // namespace
