// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A prompter that records the engine's questions in a UiLog and answers from
// its prepared list (no answer once the list runs out).

#include <memory>

#include "engine/Prompter.h"
#include "support/RecordingUiHost.h"

namespace testing_support {

class RecordingPrompter final : public engine::Prompter {
 public:
  explicit RecordingPrompter(std::shared_ptr<UiLog> log) : log_(std::move(log)) {}
  int32_t Confirm(const std::string& title, const std::string& message) override {
    return Answer({title, message, std::nullopt});
  }
  int32_t ConfirmRetag(const std::string& title, const std::string& message,
                       const std::optional<engine::clsAcidSettings>& held) override {
    std::vector<uint8_t> body;
    if (held) {
      const auto bytes = held->Contents();
      body.assign(bytes.begin(), bytes.end());
    }
    return Answer({title, message, body});
  }
  std::function<void()> onAsk;

 private:
  int32_t Answer(Asked asked) {
    log_->asked.push_back(std::move(asked));
    if (onAsk) onAsk();
    if (log_->answers.empty()) return engine::kAnswerNone;
    const int32_t answer = log_->answers.front();
    log_->answers.pop_front();
    return answer;
  }

  std::shared_ptr<UiLog> log_;
};

}  // namespace testing_support
