// SPDX-License-Identifier: GPL-3.0-or-later
// The folder walk on Windows: FindFirstFileExW listings with names that are
// not ASCII, the hidden and system attributes, a leading dot, deep folders
// past 260 characters, and both kinds of separator.
#include <gtest/gtest.h>

#include <algorithm>

#include "Win32Support.h"
#include "files/EnumFolders.h"
#include "files/FileSystemObject.h"
#include "platform/FileAttributes.h"
#include "platform/listing/Listing.h"
#include "support/TempDir.h"

namespace {

using namespace win32_support;
using Paths = std::vector<std::string>;

// Checks the folder walk, directory listings and folder identities on a temporary tree with real
// Windows attributes. Put creates a file and its parent folders; Walk then collects the paths
// matching *.wav in the order they are reported, and the tests compare that list exactly, so order
// counts as much as content. Folders the walker has trouble with go to the optional problems list
// and are otherwise dropped.
Paths Walk(const std::string& folder, Paths* problems = nullptr) {
  Paths events;
  files::EnumFolders walker;
  walker.OnFile([&](const std::string& path) { events.push_back(path); });
  walker.OnProblem([&](const std::string& path, const std::string&) {
    if (problems) problems->push_back(path);
  });
  walker.Go(folder, "*.wav");
  return events;
}

// The framework builds a new instance for each test, so every tree starts empty.
class Win32Files : public ::testing::Test {
 protected:
  std::string Put(const std::string& relative, DWORD attributes = 0) {
    const std::string path = dir.Path() + "/" + relative;
    MakeFolders(path.substr(0, path.find_last_of("\\/")));
    // A fatal assertion cannot be used here, since it returns without a value.
    EXPECT_TRUE(WriteBytes(path, {1}));
    // Set after the content is written, because a read-only file would refuse the write.
    if (attributes) AddAttributes(path, attributes);
    return path;
  }
  testing_support::TempDir dir;
};

TEST_F(Win32Files, WalkFindsNamesThatAreNotAsciiInNaturalOrder) {
  Put("Drums/Kick ü 10.wav");
  Put("Drums/Kick ü 2.wav");
  Put("Drums/スネア.WAV");
  Put("Drums/notes.txt");
  Put("Bässe/Sub.wav");
  const Paths found = Walk(dir.Path());
  // Numbers compare by value, so 2 precedes 10, where plain text order would put 10 first. The
  // upper-case .WAV still matches the lower-case mask, and the text file does not.
  const Paths expected = {dir.Path() + "/Bässe/Sub.wav", dir.Path() + "/Drums/Kick ü 2.wav",
                          dir.Path() + "/Drums/Kick ü 10.wav", dir.Path() + "/Drums/スネア.WAV"};
  EXPECT_EQ(found, expected);
}

TEST_F(Win32Files, HiddenSystemAndDottedEntriesAreLeftOut) {
  const std::string kept = Put("kept.wav");
  Put("hidden.wav", FILE_ATTRIBUTE_HIDDEN);
  Put("system.wav", FILE_ATTRIBUTE_SYSTEM);
  Put(".dotted.wav");
  Put(".dotted-folder/inside.wav");
  Put("hidden-folder/inside.wav");
  // The file inside carries no attribute of its own, so its folder alone keeps it out of the walk.
  AddAttributes(dir.Path() + "/hidden-folder", FILE_ATTRIBUTE_HIDDEN);
  Put("read-only.wav", FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Walk(dir.Path()), (Paths{kept, dir.Path() + "/read-only.wav"}));
  // With the hidden bit in the mask they are listed.
  const auto listed = platform::ListDirectory(dir.Path() + "/*.wav", platform::kAttrHidden);
  Paths names;
  for (const auto& e : listed) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  // system.wav is still absent: the hidden bit does not bring in system files. The list was sorted
  // first, so listing order is not tested here.
  EXPECT_EQ(names, (Paths{".dotted.wav", "hidden.wav", "kept.wav", "read-only.wav"}));
}

TEST_F(Win32Files, WalksFoldersPastTheOldPathLimit) {
  // From a 40-character folder, eight rounds of 38 make 348 characters before the file name is
  // added.
  std::string deep = "deep";
  while (dir.Path().size() + deep.size() < 320) deep += "/a-folder-with-a-long-name-for-samples";
  const std::string file = Put(deep + "/loop.wav");
  ASSERT_GT(file.size(), 260u);
  EXPECT_EQ(Walk(dir.Path()), Paths{file});
}

TEST_F(Win32Files, BackslashesAndForwardSlashesNameTheSameFolder) {
  const std::string file = Put("sub/one.wav");
  std::string backslashed = dir.Path() + "\\sub";
  // The walk keeps the folder as it was given and joins entries with a forward slash, so the
  // result mixes both separators.
  EXPECT_EQ(Walk(backslashed), Paths{backslashed + "/one.wav"});
  files::FileSystemObject fso;
  EXPECT_TRUE(fso.FolderExists(dir.Path() + "\\sub"));
  EXPECT_TRUE(fso.FileExists(dir.Path() + "\\sub\\one.wav"));
  EXPECT_FALSE(fso.FolderExists(dir.Path() + "\\missing"));
  EXPECT_EQ(fso.GetFileName(dir.Path() + "\\sub\\one.wav"), "one.wav");
}

TEST_F(Win32Files, MissingFolderListsNothingAndTheSameFolderIsEnteredOnce) {
  EXPECT_TRUE(
      platform::ListDirectory(dir.Path() + "/missing/*.wav", platform::kAttrDirectory).empty());
  const std::string file = Put("once/a.wav");
  // The second spelling differs in separator and ends in a dot, so equal ids show that the folder
  // is identified and not its text.
  EXPECT_EQ(platform::GetDirectoryId(dir.Path() + "/once"),
            platform::GetDirectoryId(dir.Path() + "\\once\\."));
  // Guards against an id that is the same for all folders, with which the check above would pass
  // too.
  EXPECT_FALSE(platform::GetDirectoryId(dir.Path() + "/once") ==
               platform::GetDirectoryId(dir.Path()));
  EXPECT_EQ(Walk(dir.Path() + "/once"), Paths{file});
}

}  // namespace
