// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/RunReport.h"

#include "cli/TagCommand.h"
#include "platform/Printable.h"

namespace cli {

// Counts an outcome in one of the four totals the summary prints, and writes a line for it unless
// the file was tagged or finished without a warning.
void RunReport::File(const std::string& path, const engine::Outcome& outcome) {
  using engine::Result;
  switch (outcome.result) {
    case Result::Appended:
    case Result::Overwritten:
    case Result::Finished:
      ++(outcome.result == Result::Finished ? finished_ : tagged_);
      // Tagged all the same, but with a value the user should check.
      if (outcome.Warned()) Line(path, "warning: " + outcome.reason);
      return;
    case Result::Skipped:
    case Result::Cancelled:
      ++skipped_;
      // A question no terminal could answer is no answer of the user's own.
      if (!interactive_) ++unanswered_;
      // Without a terminal the question is taken from just after the first quote mark, so its
      // closing mark has to come from the reason itself. A reason with no quote mark is used
      // whole, since npos + 1 wraps to 0.
      Line(path, interactive_ ? outcome.reason
                              : "skipped: no terminal to answer \"" +
                                    outcome.reason.substr(outcome.reason.find('"') + 1));
      return;
    case Result::LeftUntagged:
    case Result::Failed:
      ++failed_;
      Line(path, outcome.reason);
      return;
  }
}

// With `failure` false only the line is written, and the exit status stays as it was.
void RunReport::Problem(const std::string& path, const std::string& reason, bool failure) {
  if (failure) ++failed_;
  Line(path, reason);
}

void RunReport::Line(const std::string& path, const std::string& reason) {
  err_ << "quorvane-tag: " << platform::Printable(path) << ": " << platform::Printable(reason)
       << '\n';
}

// unanswered_ is not printed because those files are already in skipped_; it only affects
// ExitStatus.
void RunReport::Summary(bool cancelled, const char* done) {
  err_ << (cancelled ? "Operation cancelled. " : "Operation completed. ") << tagged_ << ' ' << done
       << ", " << finished_ << " finished, " << skipped_ << " skipped, " << failed_ << " failed.\n"
       << std::flush;
}

int RunReport::ExitStatus() const {
  return failed_ > 0 || unanswered_ > 0 ? kExitFailed : kExitOk;
}

}  // namespace cli
