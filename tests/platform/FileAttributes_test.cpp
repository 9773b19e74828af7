// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileAttributes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/RunTimeError.h"
#include "support/TempDir.h"

namespace {

using namespace platform;

// Checks how permission bits, names and file kinds turn into attribute flags, how setting flags
// changes the permission bits, and which error a missing path raises.
TEST(FileAttributes, MapsPermissionsNamesAndKinds) {
  testing_support::TempDir dir;
  auto plain = dir.Write("a.wav", {1});
  auto hidden = dir.Write(".h.wav", {1});
  ::mkfifo((dir / "p.wav").c_str(), 0644);

  EXPECT_EQ(GetAttr(plain) & (kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory), 0u);
  EXPECT_TRUE(GetAttr(hidden) & kAttrHidden);
  EXPECT_TRUE(GetAttr(dir.Path()) & kAttrDirectory);
  EXPECT_TRUE(GetAttr(dir / "p.wav") & kAttrSystem);
  // A last part of "." is the folder itself, so its leading dot must not count as hidden.
  EXPECT_FALSE(GetAttr(dir.Path() + "/.") & kAttrHidden);
}

TEST(FileAttributes, ClearingReadOnlyAddsOwnerWriteOnly) {
  testing_support::TempDir dir;
  auto file = dir.Write("a.wav", {1});
  ::chmod(file.c_str(), 0444);
  ASSERT_TRUE(GetAttr(file) & kAttrReadOnly);

  SetAttr(file, GetAttr(file) & ~kAttrReadOnly);
  struct stat st {};
  ::stat(file.c_str(), &st);
  // Only the owner's write bit is added: 0444 becomes 0644, and group and others still cannot
  // write.
  EXPECT_EQ(st.st_mode & 07777, 0644u);

  SetAttr(file, kAttrReadOnly);
  ::stat(file.c_str(), &st);
  // Setting read-only takes the write bit away again, from 0644 to 0444.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST(FileAttributes, MissingPathRaisesFileNotFound) {
  try {
    (void)GetAttr("/nonexistent/quorvane/x.wav");
    FAIL();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Number(), kErrFileNotFound);
    EXPECT_EQ(e.Description(), "File not found: /nonexistent/quorvane/x.wav");
  }
}

}  // namespace
