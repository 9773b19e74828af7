// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the built quorvane-tag in a temp folder: on pipes and files, with its
// standard streams closed, or on a pseudo-terminal that types the given input.

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace run_tag {

struct Result {
  int status = -1;
  std::string out;
  std::string err;  // on a terminal: empty, everything is in `out`
};

// A hang fails the test instead of stalling the suite; a loaded machine's
// slowest sync stays well inside it.
inline constexpr unsigned kHangSeconds = 300;

inline std::string Slurp(const std::string& path) {
  auto b = testing_support::TempDir::Read(path);
  return std::string(b.begin(), b.end());
}

// In the child: sets up its streams with `redirect`, then runs the program in `dir`.
template <class Redirect>
[[noreturn]] void Exec(const std::string& dir, const std::vector<std::string>& args,
                       Redirect redirect) {
  redirect();
  if (::chdir(dir.c_str()) != 0) ::_exit(120);
  ::alarm(kHangSeconds);
  std::vector<char*> argv{const_cast<char*>(QUORVANE_TAG_EXE)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(QUORVANE_TAG_EXE, argv.data());
  ::_exit(121);
}

[[noreturn]] inline void Exec(const std::string& dir, const std::vector<std::string>& args) {
  Exec(dir, args, [] {});
}

// The raw status of `pid` once it has ended.
inline int RawWait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The exit status, or 128 + the signal that ended the program.
inline int Wait(pid_t pid) {
  const int status = RawWait(pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Starts the program: standard input from `input` (a file, or /dev/null
// when empty), output and error into .out and .err (output into `output`
// when one is named).
inline pid_t Start(const testing_support::TempDir& dir, const std::vector<std::string>& args,
                   const std::string& input = "", const std::string& output = "") {
  const std::string in = input.empty()
                             ? std::string("/dev/null")
                             : dir.Write(".in", std::vector<uint8_t>(input.begin(), input.end()));
  const std::string out = output.empty() ? std::string(dir / ".out") : output;
  if (!output.empty()) dir.Write(".out", {});
  const std::string err = dir / ".err";
  const pid_t pid = ::fork();
  if (pid == 0) {
    Exec(dir.Path(), args, [&] {
      ::dup2(::open(in.c_str(), O_RDONLY), 0);
      ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    });
  }
  return pid;
}

// Runs the program as Start does and collects what it printed.
inline Result Run(const testing_support::TempDir& dir, const std::vector<std::string>& args,
                  const std::string& input = "", const std::string& output = "") {
  Result r;
  r.status = Wait(Start(dir, args, input, output));
  r.out = Slurp(dir / ".out");
  r.err = Slurp(dir / ".err");
  return r;
}

// Runs the program with standard input, output and error closed; it must
// not open a file on any of them.
inline int RunClosed(const testing_support::TempDir& dir, const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    Exec(dir.Path(), args, [] {
      ::close(0);
      ::close(1);
      ::close(2);
    });
  }
  return Wait(pid);
}

// Reads the terminal until the program has closed it (the read then fails
// with EIO) into `printed`.
inline void ReadToEnd(int master, std::string& printed) {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    printed.append(buf, static_cast<std::size_t>(n));
  }
}

// Starts the program with standard input, output and error on one terminal
// and reads what it prints until `until` (or its end) into `printed`.
inline pid_t StartOnTerminal(const testing_support::TempDir& dir,
                             const std::vector<std::string>& args, const std::string& until,
                             int& master, std::string& printed) {
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) Exec(dir.Path(), args);
  char buf[4096];
  while (printed.find(until) == std::string::npos) {
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    printed.append(buf, static_cast<std::size_t>(n));
  }
  return pid;
}

// Standard input, output and error on one terminal that types `input`.
inline Result RunOnTerminal(const testing_support::TempDir& dir,
                            const std::vector<std::string>& args, const std::string& input = "") {
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) Exec(dir.Path(), args);
  EXPECT_EQ(::write(master, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  Result r;
  ReadToEnd(master, r.out);
  ::close(master);
  r.status = Wait(pid);
  return r;
}

}  // namespace run_tag
