// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What quorvane-tag tells about a run: one line on standard error for every
// file that was not tagged ("quorvane-tag: PATH: reason"), a one-line summary
// at the end, and the exit status.

#include <cstddef>
#include <ostream>
#include <string>

#include "engine/Outcome.h"

namespace cli {

class RunReport {
 public:
  RunReport(std::ostream& err, bool interactive) : err_(err), interactive_(interactive) {}

  void File(const std::string& path, const engine::Outcome& outcome);
  // A path that yields no file to tag; `failure` counts it as failed.
  void Problem(const std::string& path, const std::string& reason, bool failure);
  // "Operation completed. 3 tagged, 1 finished, 0 skipped, 1 failed."
  // `done` names what was done to a file ("tagged", "removed").
  void Summary(bool cancelled, const char* done = "tagged");
  // 0 when every file was tagged or skipped by the user's own answer, else 1
  // (a file skipped for want of a terminal counts against the run).
  [[nodiscard]] int ExitStatus() const;

 private:
  // "quorvane-tag: PATH: reason", both parts with control characters escaped.
  void Line(const std::string& path, const std::string& reason);

  std::ostream& err_;
  bool interactive_;
  std::size_t tagged_ = 0;
  std::size_t finished_ = 0;
  std::size_t skipped_ = 0;
  std::size_t failed_ = 0;
  std::size_t unanswered_ = 0;  // skipped: no terminal to answer
};

}  // namespace cli
