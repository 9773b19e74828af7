// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StandardStreams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool IsDevNull(int fd) {
  struct stat a {
  }, b{};
  return ::fstat(fd, &a) == 0 && ::stat("/dev/null", &b) == 0 && a.st_rdev == b.st_rdev &&
         S_ISCHR(a.st_mode);
}

// In a child: closes `closed` (a bit per descriptor 0-2), then opens the
// standard streams and a file; 0 when every closed one is /dev/null and the
// file got a descriptor above 2.
int Child(int closed) {
  for (int fd = 0; fd <= 2; ++fd) {
    if (closed & (1 << fd)) ::close(fd);
  }
  if (!platform::OpenStandardStreams()) return 10;
  for (int fd = 0; fd <= 2; ++fd) {
    if ((closed & (1 << fd)) && !IsDevNull(fd)) return 20 + fd;
  }
  const int file = ::open("/proc/self/exe", O_RDONLY);
  return file > 2 ? 0 : 30;
}

TEST(StandardStreams, EveryClosedOneIsOpenedOnDevNull) {
  for (int closed = 1; closed < 8; ++closed) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(Child(closed));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "closed mask " << closed;
  }
}

TEST(StandardStreams, OpenOnesAreLeftAlone) {
  struct stat before {};
  ASSERT_EQ(::fstat(1, &before), 0);
  EXPECT_TRUE(platform::OpenStandardStreams());
  struct stat after {};
  ASSERT_EQ(::fstat(1, &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
}

}  // namespace
