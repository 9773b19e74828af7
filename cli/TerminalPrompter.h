// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quorvane-tag's questions: asked on a terminal, answered No without one.

#include <istream>
#include <optional>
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
  // Beneath the question, on a line of its own, what the file holds now.
  int32_t ConfirmRetag(const std::string& title, const std::string& message,
                       const std::optional<engine::clsAcidSettings>& held) override;
  [[nodiscard]] bool Interactive() const { return interactive_; }

 private:
  int32_t Ask(const std::string& title, const std::string& message, const std::string& note);

  std::istream& in_;
  std::ostream& err_;
  bool interactive_;
};

}  // namespace cli
