// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/EnumFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "files/NaturalOrder.h"
#include "platform/listing/PatternMatch.h"
#include "platform/trap.h"
#include "support/TempDir.h"
#include "support/TreeHelpers.h"
#include "support/Unprivileged.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

// Gathers the announced paths in the order they arrive, so callers can check order as well as
// content.
Paths Walk(const std::string& folder, const std::string& pattern = "*.wav") {
  Paths events;
  files::EnumFolders walker;
  walker.OnFile([&](const std::string& path) { events.push_back(path); });
  walker.Go(folder, pattern);
  return events;
}

// The expected walk: visible plain files first, then visible sub-folders,
// depth first, each in natural name order.
void Expected(const std::string& folder, Paths& out) {
  // `out` already holds the files of the folders walked before. Only the part from here on belongs
  // to this folder and may be sorted.
  const std::size_t first = out.size();
  std::vector<std::string> subs;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name[0] == '.') continue;
    const std::string path = folder + "/" + name;
    if (e.is_regular_file() && platform::Like(name, "*.wav")) out.push_back(path);
    // is_directory follows symbolic links, so a link loop would make this recursion endless. Use
    // the helper on trees without such links.
    if (e.is_directory()) subs.push_back(path);
  }
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), files::NaturalLess);
  std::sort(subs.begin(), subs.end(), files::NaturalLess);
  // Recursing only after this folder's files are in place puts them ahead of everything below it.
  for (const auto& s : subs) Expected(s, out);
}

TEST(EnumFolders, NoMatchingFileRaisesNoEvent) {
  TempDir dir;
  dir.Write("a.txt", {1});
  dir.Write("sub/b.aif", {1});
  MakeFolder(dir / "empty");
  EXPECT_TRUE(Walk(dir.Path()).empty());
}

TEST(EnumFolders, OwnFilesComeBeforeSubFoldersDepthFirst) {
  TempDir dir;
  for (const char* name : {"a.wav", "b.WAV", "c.txt", "s1/x.wav", "s1/q.wav", "s1/deep/y.wav",
                           "s1/deep/deeper/w.wav", "s2/z.wav", "s2/t/u.wav", "s3/v.wav"})
    dir.Write(name, {1});
  Paths want;
  Expected(dir.Path(), want);
  const Paths got = Walk(dir.Path());
  EXPECT_EQ(got, want);
  // Ten files are written and c.txt does not match, which leaves nine. The fixed count also
  // catches a walk and a helper that go wrong in the same way, and it guards the indexing below.
  ASSERT_EQ(got.size(), 9u);
  // The start folder's own files lead.
  EXPECT_EQ(fs::path(got[0]).parent_path(), fs::path(dir.Path()));
  EXPECT_EQ(fs::path(got[1]).parent_path(), fs::path(dir.Path()));
}

TEST(EnumFolders, NamesComeInNaturalOrderFolderByFolder) {
  TempDir dir;
  for (const char* name : {"loop10.wav", "Loop2.wav", "loop1.wav", "kit 10/a.wav", "kit 9/b.wav",
                           "kit 9/a.wav", "Bass.wav"})
    dir.Write(name, {1});
  // Plain byte order would put Loop2 ahead of loop1 and "kit 10" ahead of "kit 9". Here case is
  // ignored and 9 sorts before 10.
  EXPECT_EQ(Walk(dir.Path()),
            (Paths{dir / "Bass.wav", dir / "loop1.wav", dir / "Loop2.wav", dir / "loop10.wav",
                   dir / "kit 9/a.wav", dir / "kit 9/b.wav", dir / "kit 10/a.wav"}));
}

TEST(NaturalOrder, DigitRunsByValueLettersWithoutCase) {
  using files::NaturalCompare;
  EXPECT_LT(NaturalCompare("loop2", "loop10"), 0);
  EXPECT_LT(NaturalCompare("loop02", "loop10"), 0);
  EXPECT_LT(NaturalCompare("a", "B"), 0);
  EXPECT_LT(NaturalCompare("kick", "kick 2"), 0);
  // The digit runs decide first: 10 is more than 9, so the later y and z no longer matter.
  EXPECT_GT(NaturalCompare("x10y", "x9z"), 0);
  // Ties by value and case still order, by their bytes.
  EXPECT_NE(NaturalCompare("a01", "a1"), 0);
  EXPECT_NE(NaturalCompare("A", "a"), 0);
  // The byte 0xFF is never valid in UTF-8, yet a name holding it must still compare equal to
  // itself.
  EXPECT_EQ(NaturalCompare("same\xff", "same\xff"), 0);
}

TEST(EnumFolders, MatchesNamesInAnyCaseAndNothingElse) {
  TempDir dir;
  for (const char* name :
       {"FILE.WAV", "file.Wav", "x.wav", "x.wav.bak", "x.wave", "x.wa", "wav", "sub/y.wAV"})
    dir.Write(name, {1});
  // A name that starts with a dot is hidden on Linux, so ".wav" is never listed.
  dir.Write(".wav", {1});
  const Paths got = Walk(dir.Path());
  // Compared as sets, because this test is about which names match and not about their order.
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()),
            (std::set<std::string>{dir / "FILE.WAV", dir / "file.Wav", dir / "x.wav",
                                   dir / "sub/y.wAV"}));
}

TEST(EnumFolders, HiddenSystemAndReadOnlyEntries) {
  TempDir dir;
  dir.Write(".h.wav", {1});
  dir.Write(".hidden/a.wav", {1});
  dir.Write(".hidden/deep/b.wav", {1});
  ::chmod(dir.Write("ro.wav", {1}).c_str(), 0444);
  ASSERT_TRUE(MakeFifo(dir / "fifo.wav"));
  ASSERT_TRUE(MakeSocket(dir / "sock.wav"));
  MakeLink("missing.wav", dir / "dangling.wav");
  // Only the read-only file is left. The FIFO and the socket match the pattern but are not regular
  // files, the dangling link leads to nothing, and a hidden folder hides whatever lies below it.
  EXPECT_EQ(Walk(dir.Path()), Paths{dir / "ro.wav"});
}

TEST(EnumFolders, ASubFolderThatCannotBeListedIsSkipped) {
  TempDir dir;
  dir.Write("a/1.wav", {1});
  dir.Write("locked/2.wav", {1});
  dir.Write("locked/inner/3.wav", {1});
  dir.Write("z/4.wav", {1});
  dir.Write("5.wav", {1});
  ::chmod((dir / "locked").c_str(), 0);
  const std::string root = dir.Path();
  // Root can list a folder even with mode 0, so the walk has to run without privileges. Each check
  // returns its own number, which tells in the failure message which one broke.
  EXPECT_EQ(
      RunUnprivileged([&] {
        const auto errors = platform::trap::ErrorCount();
        const Paths got = Walk(root);
        const std::set<std::string> seen(got.begin(), got.end());
        if (seen != std::set<std::string>{root + "/a/1.wav", root + "/z/4.wav", root + "/5.wav"})
          return 1;
        if (got.front() != root + "/5.wav") return 2;
        // Exactly one more error than before: `locked` fails once, and `inner` below it is never
        // tried.
        if (platform::trap::ErrorCount() != errors + 1) return 3;
        const auto last = platform::trap::LastError();
        if (last.module != "EnumFolders" || last.procedure != "Sub EnumFiles") return 4;
        // A depth of zero shows that the level that failed also took its entry off the call trace.
        return platform::trap::CallDepth() == 0 ? 0 : 5;
      }),
      0);
}

TEST(EnumFolders, LinksAreFollowedButNoFolderIsEnteredTwice) {
  TempDir dir;
  dir.Write("x.wav", {1});
  dir.Write("a/y.wav", {1});
  dir.Write("b/c/z.wav", {1});
  MakeLink("..", dir / "a/up");               // a loop back to the start
  MakeLink(".", dir / "b/c/self");            // a loop onto itself
  MakeLink("../b/c", dir / "a/shortcut");     // a second way into b/c
  MakeLink(dir / "b", dir / "b/c/absolute");  // an absolute way back up
  const Paths got = Walk(dir.Path());
  std::map<std::string, int> real;
  // Counting by canonical path leaves open which route announces a file: z.wav may come through
  // b/c or through a/shortcut, but only once.
  for (const auto& p : got) ++real[fs::canonical(p).string()];
  EXPECT_EQ(got.size(), 3u);
  EXPECT_EQ(real, (std::map<std::string, int>{{fs::canonical(dir / "x.wav").string(), 1},
                                              {fs::canonical(dir / "a/y.wav").string(), 1},
                                              {fs::canonical(dir / "b/c/z.wav").string(), 1}}));
}

TEST(EnumFolders, ADeniedStartFolderYieldsNothing) {
  TempDir dir;
  dir.Write(".hidden/a.wav", {1});
  dir.Write("plain.wav", {1});
  dir.Write("sub/b.wav", {1});
  ASSERT_TRUE(MakeFifo(dir / "fifo"));
  // Never the current folder or the root in place of the denied one.
  CurrentFolder here(dir.Path());
  // The last entry names a folder that exists and holds b.wav, so the trailing slash alone is
  // enough for it to yield nothing.
  for (const std::string& start : {dir / ".hidden", dir / "missing", dir / "plain.wav",
                                   dir / "fifo", std::string(), dir / "sub/"}) {
    EXPECT_TRUE(Walk(start).empty()) << start;
  }
}

TEST(EnumFolders, RelativeStartFoldersKeepTheirForm) {
  TempDir dir;
  dir.Write("samples/kick.wav", {1});
  dir.Write("samples/hats/hat.WAV", {1});
  CurrentFolder here(dir.Path());
  EXPECT_EQ(Walk("samples"), (Paths{"samples/kick.wav", "samples/hats/hat.WAV"}));
  CurrentFolder inside(dir / "samples/hats");
  // The walk climbs to samples and comes back down into the current folder by its name, so hat.WAV
  // is reported as ../hats/hat.WAV and not as a bare name.
  EXPECT_EQ(Walk(".."), (Paths{"../kick.wav", "../hats/hat.WAV"}));
}

TEST(EnumFolders, EachLevelIsTracedAndAWalkCanBeRepeated) {
  TempDir dir;
  dir.Write("a.wav", {1});
  dir.Write("s/t/b.wav", {1});
  // Depths are taken inside the receiver, while the levels are still on the trace. a.wav is seen
  // at Go plus one level, and b.wav two folders further down at Go plus three.
  std::vector<std::size_t> depths;
  files::EnumFolders walker;
  walker.OnFile([&](const std::string&) { depths.push_back(platform::trap::CallDepth()); });
  const auto before = platform::trap::CallDepth();
  walker.Go(dir.Path(), "*.WAV");
  walker.Go(dir.Path(), "*.WAV");
  // Go, then one EnumFiles per level.
  EXPECT_EQ(depths, (std::vector<std::size_t>{before + 2, before + 4, before + 2, before + 4}));
  EXPECT_EQ(platform::trap::CallDepth(), before);
}

TEST(EnumFolders, AMalformedPatternEndsTheWalkQuietly) {
  TempDir dir;
  dir.Write("a.wav", {1});
  const auto errors = platform::trap::ErrorCount();
  // The bracket is never closed. The error is recorded once at the level that met it, and Go still
  // returns normally.
  EXPECT_TRUE(Walk(dir.Path(), "[*.wav").empty());
  EXPECT_EQ(platform::trap::ErrorCount(), errors + 1);
  EXPECT_EQ(platform::trap::LastError().procedure, "Sub EnumFiles");
}

TEST(EnumFolders, AReceiverThatThrowsLeavesOnlyItsLevel) {
  TempDir dir;
  dir.Write("s1/a.wav", {1});
  dir.Write("s1/b.wav", {1});
  dir.Write("s1/inner/c.wav", {1});
  dir.Write("s2/d.wav", {1});
  Paths got;
  files::EnumFolders walker;
  walker.OnFile([&](const std::string& path) {
    // The path is stored before the throw, so the file whose receiver failed is counted too.
    got.push_back(path);
    if (path.find("/s1/") != std::string::npos) throw std::runtime_error("receiver failed");
  });
  walker.Go(dir.Path(), "*.wav");
  // One file of s1 and nothing below it; s2 all the same.
  const auto inS1 = std::count_if(got.begin(), got.end(), [](const std::string& p) {
    return p.find("/s1/") != std::string::npos;
  });
  // The throw at the first file of s1 gives up b.wav and the folder `inner` with it. Together with
  // s2/d.wav that makes the two paths expected below.
  EXPECT_EQ(inS1, 1);
  EXPECT_EQ(got.size(), 2u);
  EXPECT_NE(std::find(got.begin(), got.end(), dir / "s2/d.wav"), got.end());
}

}  // namespace

namespace {

// A walk told to stop announces nothing more, however deep it is, and the
// walker can walk again afterwards.
TEST(EnumFolders, AStoppedWalkAnnouncesNothingMore) {
  TempDir dir;
  for (const char* name : {"a.wav", "b.wav", "s1/c.wav", "s1/inner/d.wav", "s2/e.wav"}) {
    dir.Write(name, {1});
  }
  Paths got;
  bool stop = false;
  files::EnumFolders walker;
  walker.OnFile([&](const std::string& path) {
    got.push_back(path);
    // The flag goes up one level down, while s1 is being walked. Both `inner` below it and s2
    // beside it must then stay silent.
    stop = path.find("/s1/c.wav") != std::string::npos;
  });
  // The condition reads `stop` by reference, so the walker sees the change made by the receiver
  // during the same walk.
  walker.StopWhen([&] { return stop; });
  walker.Go(dir.Path(), "*.wav");
  EXPECT_EQ(got, (Paths{dir / "a.wav", dir / "b.wav", dir / "s1/c.wav"}));
  // The stop condition stays installed between walks. Without this reset the second walk would be
  // told to stop from the start.
  stop = false;
  got.clear();
  walker.Go(dir.Path() + "/s2", "*.wav");
  EXPECT_EQ(got, Paths{dir / "s2/e.wav"});
}

}  // namespace
