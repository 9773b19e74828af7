#pragma once
// The user-interface host of quorvane-tag: messages on standard error,
// questions asked on a terminal or answered No without one.

#include <istream>
#include <ostream>
#include <string>

#include "platform/UiHost.h"

namespace cli {

class TerminalUiHost final : public platform::UiHost {
 public:
  // `interactive`: `in` is a terminal that can answer questions.
  TerminalUiHost(std::istream& in, std::ostream& err, bool interactive)
      : in_(in), err_(err), interactive_(interactive) {}

  // Only failures of a file reach a message box in the tagger.
  void MsgBox(const std::string& text, platform::MsgIcon icon, const std::string& caption) override;
  // [y]es, yes to [a]ll, [n]o, [c]ancel; end of input cancels.
  int32_t Confirm(const std::string& title, const std::string& message) override;
  void DoEvents() override {}

  // The file being tagged, named when a question is skipped.
  void SetCurrentFile(const std::string& path) { current_ = path; }
  [[nodiscard]] bool FailureShown() const { return failureShown_; }

 private:
  std::istream& in_;
  std::ostream& err_;
  bool interactive_;
  std::string current_;
  bool failureShown_ = false;
};

}  // namespace cli
