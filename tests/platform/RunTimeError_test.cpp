// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a failed system call.
#include "platform/RunTimeError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(ErrnoError, EachCauseInItsOwnWords) {
  struct Case {
    int err;
    const char* words;
  };
  const Case cases[] = {
      {ENOENT, "File not found: /x/a.wav"},
      {EACCES, "Permission denied: /x/a.wav"},
      // Nothing can change there, whatever the permissions say.
      {EROFS, "read-only file system: /x/a.wav"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ErrnoError(c.err, "/x/a.wav").Description(), c.words) << c.err;
  }
}

}  // namespace
