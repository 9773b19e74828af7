#include "cli/RunReport.h"

#include "cli/TagCommand.h"

namespace cli {

void RunReport::File(const std::string& path, const engine::Outcome& outcome) {
  using engine::Result;
  switch (outcome.result) {
    case Result::Appended:
    case Result::Overwritten:
      ++tagged_;
      return;
    case Result::Finished:
      ++finished_;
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
