// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the built quorvane-tag as a child process, optionally under the fault
// shim, with its output caught in files.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace durability {

struct TagResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// What the shim is asked to do; an empty `dir` runs without it.
struct ShimSettings {
  std::string dir;
  std::string out;
  std::string fault;
  std::string log;
  bool skipSync = false;  // syncs succeed without reaching the disk
};

// The LD_PRELOAD value for the shim. In a sanitizer build the sanitizer
// runtime must come first in the list of libraries.
inline std::string ShimPreload() {
  std::string preload = QUORVANE_FAULTSHIM;
#ifdef QUORVANE_SANITIZER_RUNTIME
  preload = std::string(QUORVANE_SANITIZER_RUNTIME) + ":" + preload;
#endif
  return preload;
}

class TagProcess {
 public:
  // Output files live in `scratch`, which must lie outside the shim's folder.
  explicit TagProcess(std::string scratch) : scratch_(std::move(scratch)) {}

  // Starts the program; returns its process id.
  pid_t Start(const std::vector<std::string>& args, const ShimSettings& shim = {}) const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (entry.rfind("QV_SHIM_", 0) != 0 && entry.rfind("LD_PRELOAD=", 0) != 0) {
        env.push_back(entry);
      }
    }
    if (!shim.dir.empty()) {
      env.push_back("LD_PRELOAD=" + ShimPreload());
      env.push_back("QV_SHIM_DIR=" + shim.dir);
      if (!shim.out.empty()) env.push_back("QV_SHIM_OUT=" + shim.out);
      if (!shim.fault.empty()) env.push_back("QV_SHIM_FAULT=" + shim.fault);
      if (!shim.log.empty()) env.push_back("QV_SHIM_LOG=" + shim.log);
      if (shim.skipSync) env.push_back("QV_SHIM_SKIP_SYNC=1");
    }
    std::vector<char*> argv{const_cast<char*>(QUORVANE_TAG_EXE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string outPath = scratch_ + "/.out", errPath = scratch_ + "/.err";
    pid_t pid = ::fork();
    if (pid == 0) {
      int in = ::open("/dev/null", O_RDONLY);
      int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
          ::dup2(err, 2) < 0) {
        ::_exit(120);
      }
      ::alarm(60);  // a hang fails the test instead of stalling the suite
      ::execve(QUORVANE_TAG_EXE, argv.data(), envp.data());
      ::_exit(121);
    }
    return pid;
  }

  // Waits for a started program and collects its output.
  TagResult Finish(pid_t pid) const {
    TagResult r;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    auto out = testing_support::TempDir::Read(scratch_ + "/.out");
    auto err = testing_support::TempDir::Read(scratch_ + "/.err");
    r.out.assign(out.begin(), out.end());
    r.err.assign(err.begin(), err.end());
    return r;
  }

  TagResult Run(const std::vector<std::string>& args, const ShimSettings& shim = {}) const {
    return Finish(Start(args, shim));
  }

 private:
  std::string scratch_;
};

}  // namespace durability
