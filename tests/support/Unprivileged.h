// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tests run as root in CI, and root reads and lists whatever it likes. To see
// how the program meets a file or folder it may not read, the body runs in a
// child process that has dropped to the user "nobody" (when it was root).

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testing_support {

inline constexpr uid_t kNobody = 65534;

// Runs `body` in a child process and returns its result (0 for success by
// convention; 98 when privileges could not be dropped; 128 when it crashed).
inline int RunUnprivileged(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(98);
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return 128;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace testing_support
