// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The error-trapping kit. A traced procedure registers on entry (fsPUSH) and
// exit (fsPOP); a run-time error inside it is recorded (fsERROR) and the rest
// of the procedure is left. Nothing is ever shown to the user.
//
// Settings come from the first FSCLIENT.INI of the settings folders
// (platform/SettingsPlaces.h):
//   [fsclient]
//   LogErrors=1     ; append error reports to fsclient-errors.log
//   TraceCalls=1    ; append every enter/leave to fsclient-trace.log
// The logs go to the log folder, which is made when the first line is
// written. Without a settings file the kit writes nothing.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace platform::trap {

inline constexpr std::size_t kMaxCallDepth = 1000;
inline constexpr const char* kSettingsFileName = "FSCLIENT.INI";
inline constexpr const char* kErrorLogName = "fsclient-errors.log";
inline constexpr const char* kTraceLogName = "fsclient-trace.log";

// What the kit answers to an error: the procedure is left.
enum class Action { Leave };

struct ErrorRecord {
  std::string module;
  std::string procedure;
  int32_t number = 0;
  std::string description;
};

void fsPUSH(const std::string& module, const std::string& procedure, const std::string& args);
void fsPOP(const std::string& module, const std::string& procedure, const std::string& args);
Action fsERROR(const std::string& module, const std::string& procedure,
               const std::exception_ptr& error);

// Procedures now on the calling thread's stack (at most kMaxCallDepth are
// kept); every thread has its own, the errors are counted for all.
[[nodiscard]] std::size_t CallDepth();
// Errors recorded since start (or since ResetForTests) and the last of them.
[[nodiscard]] std::size_t ErrorCount();
[[nodiscard]] ErrorRecord LastError();
// Forgets the calling thread's stack, the errors, the settings read and the log folder; the
// next fsPUSH looks for FSCLIENT.INI again.
void ResetForTests();

// Runs `body` as a traced procedure: push, body, pop; an exception in the
// body is recorded and swallowed, and the caller goes on.
template <class Body>
void Traced(const char* module, const char* procedure, Body&& body) {
  fsPUSH(module, procedure, "");
  try {
    std::forward<Body>(body)();
  } catch (...) {
    fsERROR(module, procedure, std::current_exception());
  }
  fsPOP(module, procedure, "");
}

// Registers with the kit without a handler of its own: errors pass through to
// the caller (the kit is still left in order).
template <class Body>
void Registered(const char* module, const char* procedure, Body&& body) {
  struct Pop {
    const char* m;
    const char* p;
    ~Pop() { fsPOP(m, p, ""); }
  } pop{module, procedure};
  fsPUSH(module, procedure, "");
  std::forward<Body>(body)();
}

}  // namespace platform::trap
