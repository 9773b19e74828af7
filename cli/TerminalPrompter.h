// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quorvane-tag's questions: asked on a terminal, answered No without one.

#include <istream>
#include <ostream>
#include <string>

#include "engine/Prompter.h"

namespace cli {

class TerminalPrompter final : public engine::Prompter {
 public:
  // `interactive`: `in` is a terminal that can answer questions.
  TerminalPrompter(std::istream& in, std::ostream& err, bool interactive)
      : in_(in), err_(err), interactive_(interactive) {}

  // [y]es, yes to [a]ll, [n]o, [c]ancel; end of input cancels.
  int32_t Confirm(const std::string& title, const std::string& message) override;
  [[nodiscard]] bool Interactive() const { return interactive_; }

 private:
  std::istream& in_;
  std::ostream& err_;
  bool interactive_;
};

}  // namespace cli
