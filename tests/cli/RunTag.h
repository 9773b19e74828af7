// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the built quorvane-tag in a temp folder: on pipes and files, or on a
// pseudo-terminal that types the given input.

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace run_tag {

struct Result {
  int status = -1;
  std::string out;
  std::string err;  // on a terminal: empty, everything is in `out`
};

inline std::string Slurp(const std::string& path) {
  auto b = testing_support::TempDir::Read(path);
  return std::string(b.begin(), b.end());
}

[[noreturn]] inline void Exec(const std::string& dir, const std::vector<std::string>& args) {
  if (::chdir(dir.c_str()) != 0) ::_exit(120);
  ::alarm(60);  // a hang fails the test instead of stalling the suite
  std::vector<char*> argv{const_cast<char*>(QUORVANE_TAG_EXE)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(QUORVANE_TAG_EXE, argv.data());
  ::_exit(121);
}

inline int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Standard input empty, output and error into files.
inline Result Run(const testing_support::TempDir& dir, const std::vector<std::string>& args) {
  const std::string out = dir / ".out", err = dir / ".err";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::open("/dev/null", O_RDONLY), 0);
    ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    Exec(dir.Path(), args);
  }
  Result r;
  r.status = Wait(pid);
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

// Standard input, output and error on one terminal that types `input`.
inline Result RunOnTerminal(const testing_support::TempDir& dir,
                            const std::vector<std::string>& args, const std::string& input = "") {
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) Exec(dir.Path(), args);
  EXPECT_EQ(::write(master, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  Result r;
  char buf[4096];
  for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
    r.out.append(buf, static_cast<std::size_t>(n));
  ::close(master);
  r.status = Wait(pid);
  return r;
}

}  // namespace run_tag
