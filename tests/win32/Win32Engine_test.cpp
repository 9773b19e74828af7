// SPDX-License-Identifier: GPL-3.0-or-later
// The engine on Windows: names that are not ASCII, the read-only attribute,
// paths past 260 characters, and the batch's barrier over FlushFileBuffers.
#include <fcntl.h>
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "Win32Support.h"
#include "engine/TagBatch.h"
#include "platform/FileAttributes.h"
#include "platform/mmio/MmioFile.h"

namespace {

using engine::Result;
using namespace win32_support;

// Runs the tagging engine and the file calls beneath it on real files in a temporary folder, then
// reads the disk back through the Win32 helpers, so that a result code is never the only evidence.
// The tagging tests write one plain wave fixture, tag it through TagLoop or a TagBatch, and
// compare the bytes with the untouched fixture. The other tests check attributes, descriptor calls
// and file identities directly. The folder, the scripted host and the prompter come from the base
// fixture, so a test that loops over cases has to reset what the previous pass left in them.
class Win32Engine : public EngineTest {
 protected:
  engine::Outcome TagLoop(const std::string& path) {
    engine::clsAcidSettings s;
    s.SetMode(1);
    return Tag(path, s);
  }
};

TEST_F(Win32Engine, TagsFilesWhoseNamesAreNotAscii) {
  // The emoji lies outside the basic plane and takes two UTF-16 units, where the letters of the
  // other names take one each.
  const char* names[] = {"Grüße.wav", "日本語のループ.wav", "ελληνικά.wav", "emoji-🎹.wav"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    ASSERT_TRUE(WriteBytes(path, fixtures::Plain1044()));
    EXPECT_EQ(TagLoop(path).result, Result::Appended);
    EXPECT_TRUE(LooksTagged(ReadBytes(path), fixtures::Plain1044()));
    // The name on disk is the one given: its UTF-16 form finds the file.
    EXPECT_NE(::GetFileAttributesW(platform::win32::Widen(path).c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

TEST_F(Win32Engine, ReadOnlyAttributeIsAskedAboutAndClearedOnlyOnYes) {
  struct Case {
    int32_t answer;
    bool tagged;
  };
  for (const Case c : {Case{engine::kAnswerYes, true}, Case{engine::kAnswerNo, false}}) {
    SCOPED_TRACE(c.answer);
    // The answer is part of the name, so each case starts from its own untagged file.
    const std::string path = dir / ("ro-" + std::to_string(c.answer) + ".wav");
    ASSERT_TRUE(WriteBytes(path, fixtures::Plain1044()));
    AddAttributes(path, FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(platform::GetAttr(path) & platform::kAttrReadOnly);
    // Both passes share one host. Without this clear, the second pass would count the first pass's
    // question as well and find two.
    host->asked.clear();
    host->answers = {c.answer};
    readOnlyState = 0;
    (void)TagLoop(path);
    // Fatal on failure, because the next line indexes the first question.
    ASSERT_EQ(host->asked.size(), 1u);
    EXPECT_NE(host->asked[0].message.find("read-only"), std::string::npos);
    // Attribute and content must agree: after a yes the bit is gone and the chunk is there, after
    // a no neither has changed.
    EXPECT_EQ((Attributes(path) & FILE_ATTRIBUTE_READONLY) == 0, c.tagged);
    EXPECT_EQ(LooksTagged(ReadBytes(path), fixtures::Plain1044()), c.tagged);
    if (!c.tagged) {
      // A half-written file would also fail LooksTagged, so a refusal is held to the exact
      // original bytes.
      EXPECT_EQ(ReadBytes(path), fixtures::Plain1044());
    }
  }
}

TEST_F(Win32Engine, HiddenAndSystemAttributesAreReported) {
  const std::string hidden = dir / "hidden.wav";
  const std::string dotted = dir / ".dotted.wav";
  const std::string system = dir / "system.wav";
  for (const auto& p : {hidden, dotted, system}) ASSERT_TRUE(WriteBytes(p, {1}));
  AddAttributes(hidden, FILE_ATTRIBUTE_HIDDEN);
  AddAttributes(system, FILE_ATTRIBUTE_SYSTEM);
  EXPECT_TRUE(platform::GetAttr(hidden) & platform::kAttrHidden);
  // No attribute was set on this file; the leading dot alone makes it count as hidden.
  EXPECT_TRUE(platform::GetAttr(dotted) & platform::kAttrHidden);
  EXPECT_FALSE(platform::GetAttr(system) & platform::kAttrHidden);
  EXPECT_TRUE(platform::GetAttr(system) & platform::kAttrSystem);
  EXPECT_TRUE(platform::GetAttr(dir.Path()) & platform::kAttrDirectory);
}

TEST_F(Win32Engine, TagsAFileWhosePathIsLongerThan260Characters) {
  // Each added component is 46 characters, within the 255 that a single name may have, so only the
  // whole path breaks the old limit. From a 40-character folder, six rounds of 47 give 322.
  std::string folder = dir.Path();
  while (folder.size() < 300) folder += "\\a-rather-long-folder-name-for-a-sample-library";
  MakeFolders(folder);
  const std::string path = folder + "\\loop-with-a-long-name-as-well.wav";
  ASSERT_GT(path.size(), 260u);
  ASSERT_TRUE(WriteBytes(path, fixtures::Plain1044()));
  // Forward slashes too, as a path built by the program may hold them.
  std::string mixed = path;
  // This index holds the first backslash added after the temporary folder, so one path carries
  // both separators. Windows converts no forward slashes in an extended-length name, so they have
  // to be turned before such a call.
  mixed[dir.Path().size()] = '/';
  EXPECT_EQ(TagLoop(mixed).result, Result::Appended);
  EXPECT_TRUE(LooksTagged(ReadBytes(path), fixtures::Plain1044()));
  const auto chunk = engine::ReadAcidChunk(path);
  ASSERT_TRUE(chunk.has_value());
  // The payload alone: the 32 bytes appended less the 8 of chunk id and size.
  EXPECT_EQ(chunk->size, 24u);
}

TEST_F(Win32Engine, BatchTagsEveryFileAcrossBarriers) {
  constexpr int kFiles = 300;
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    paths.push_back(dir / ("batch-ü-" + std::to_string(i) + ".wav"));
    ASSERT_TRUE(WriteBytes(paths.back(), fixtures::Plain1044()));
  }
  // Declared outside the block because the batch's callback refers to it for as long as the batch
  // lives.
  std::vector<Result> results;
  {
    engine::TagBatch batch(prompter,
                           [&](std::size_t, const std::string&, const engine::Outcome& o) {
                             // Only the result is kept, so the checks below pair results with
                             // paths by position and rely on outcomes arriving in the order of
                             // Add.
                             results.push_back(o.result);
                           });
    for (const auto& p : paths) {
      engine::clsAcidSettings s;
      s.SetMode(1);
      batch.Add(p, s);
    }
    batch.Finish();
  }
  // Fatal on failure, since the loop below indexes results up to the number of paths.
  ASSERT_EQ(results.size(), paths.size());
  for (int i = 0; i < kFiles; ++i) {
    EXPECT_EQ(results[static_cast<std::size_t>(i)], Result::Appended)
        << paths[static_cast<std::size_t>(i)];
    EXPECT_TRUE(LooksTagged(ReadBytes(paths[static_cast<std::size_t>(i)]), fixtures::Plain1044()));
  }
}

// The system calls behind the tagger answer as their Linux counterparts do.
TEST_F(Win32Engine, FileCallsAnswerAsOnLinux) {
  const std::string path = dir / "calls-é.wav";
  ASSERT_TRUE(WriteBytes(path, {1, 2, 3, 4}));
  platform::FileIo& io = platform::SystemFileIo();
  const int fd = io.Open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  platform::FileStatus st{};
  ASSERT_EQ(io.Fstat(fd, &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 4);
  platform::FileStatus byPath{};
  ASSERT_EQ(platform::StatPath(path, byPath), 0);
  // The identity has to be the same whether it is asked for by path or by descriptor.
  EXPECT_EQ(byPath.st_ino, st.st_ino);
  EXPECT_EQ(byPath.st_dev, st.st_dev);
  uint8_t buffer[8] = {};
  // Eight bytes are asked for at offset 2 of a 4-byte file, so just the last two, 3 and 4, come
  // back.
  EXPECT_EQ(io.Pread(fd, buffer, 8, 2), 2);
  EXPECT_EQ(buffer[0], 3);
  EXPECT_EQ(io.Pread(fd, buffer, 8, 100), 0);  // past the end: nothing, no error
  const uint8_t more[2] = {9, 9};
  EXPECT_EQ(io.Pwrite(fd, more, 2, 6), 2);  // past the end: the gap is zeros
  EXPECT_EQ(io.Syncfs(fd), 0);
  // The write at offset 6 made the file 8 bytes long; cutting it to 7 drops the second 9 and
  // leaves 1 2 3 4 0 0 9.
  EXPECT_EQ(io.Ftruncate(fd, 7), 0);
  EXPECT_EQ(io.Fdatasync(fd), 0);
  EXPECT_EQ(io.Close(fd), 0);
  // Nothing is opened between the two calls, so the descriptor number has not been handed out
  // again and must be refused.
  EXPECT_EQ(io.Close(fd), -1);
  EXPECT_EQ(errno, EBADF);
  // Read after the close, because ReadBytes shares the file for reading only and could not open it
  // beside a writable descriptor.
  EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3, 4, 0, 0, 9}));
  EXPECT_EQ(io.Open((dir / "missing.wav").c_str(), O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
  // A folder is never opened as a file.
  EXPECT_EQ(platform::MmioFile::Open(dir.Path()), nullptr);
}

TEST_F(Win32Engine, DistinctFilesHaveDistinctIdentities) {
  const std::string a = dir / "id-a.wav";
  const std::string b = dir / "id-b.wav";
  ASSERT_TRUE(WriteBytes(a, {1}));
  // Same content as the first file, so the identity cannot be drawn from the bytes.
  ASSERT_TRUE(WriteBytes(b, {1}));
  platform::FileStatus sa{}, sb{}, sa2{};
  ASSERT_EQ(platform::StatPath(a, sa), 0);
  ASSERT_EQ(platform::StatPath(b, sb), 0);
  // Another spelling of the first path, which must lead to the same identity.
  ASSERT_EQ(platform::StatPath(dir.Path() + "/./id-a.wav", sa2), 0);
  EXPECT_NE(sa.st_ino, sb.st_ino);
  EXPECT_EQ(sa.st_ino, sa2.st_ino);
}

}  // namespace
