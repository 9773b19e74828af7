#include "cli/RunReport.h"

#include "cli/TagCommand.h"

namespace cli {

void RunReport::File(const std::string& path, const engine::Outcome& outcome) {
  using engine::Result;
  switch (outcome.result) {
    case Result::Appended:
    case Result::Overwritten:
    case Result::Finished:
      ++(outcome.result == Result::Finished ? finished_ : tagged_);
      // Tagged all the same, but with a value the user should check.
      if (outcome.Warned())
        err_ << "quorvane-tag: " << path << ": warning: " << outcome.reason << '\n';
      return;
    case Result::Skipped:
    case Result::Cancelled:
      ++skipped_;
      err_ << "quorvane-tag: " << path << ": "
           << (interactive_ ? outcome.reason
                            : "skipped: no terminal to answer \"" +
                                  outcome.reason.substr(outcome.reason.find('"') + 1))
           << '\n';
      return;
    case Result::LeftUntagged:
    case Result::Failed:
      ++failed_;
      err_ << "quorvane-tag: " << path << ": " << outcome.reason << '\n';
      return;
  }
}

void RunReport::Problem(const std::string& path, const std::string& reason, bool failure) {
  if (failure) ++failed_;
  err_ << "quorvane-tag: " << path << ": " << reason << '\n';
}

void RunReport::Summary(bool cancelled, const char* done) {
  err_ << (cancelled ? "Operation cancelled. " : "Operation completed. ") << tagged_ << ' ' << done
       << ", " << finished_ << " finished, " << skipped_ << " skipped, " << failed_ << " failed.\n"
       << std::flush;
}

int RunReport::ExitStatus() const {
  return failed_ > 0 ? kExitFailed : kExitOk;
}

}  // namespace cli
