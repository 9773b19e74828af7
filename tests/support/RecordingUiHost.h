// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A user-interface host that records what the program shows and asks, and
// answers questions from a prepared list.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/UiHost.h"

namespace testing_support {

struct Shown {
  std::string text;
  platform::MsgIcon icon;
  std::string caption;
};

struct Asked {
  std::string title;
  std::string message;
  // The re-tag question: the acid body the file holds now (empty when it
  // has none); nothing for any other question.
  std::optional<std::vector<uint8_t>> held;
};

// What the host saw; the test keeps it, the installed host writes to it.
struct UiLog {
  std::vector<Shown> shown;
  std::vector<Asked> asked;
  std::deque<int32_t> answers;  // given in order; no answer once they run out
  int doEvents = 0;
  std::function<void()> onDoEvents;
  std::function<void(const Shown&)> onMessage;

  [[nodiscard]] std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Shown& s : shown) texts.push_back(s.text);
    return texts;
  }
  [[nodiscard]] bool Quiet() const { return shown.empty() && asked.empty(); }
};

class RecordingUiHost final : public platform::UiHost {
 public:
  explicit RecordingUiHost(std::shared_ptr<UiLog> log) : log_(std::move(log)) {}
  void MsgBox(const std::string& text, platform::MsgIcon icon,
              const std::string& caption) override {
    log_->shown.push_back({text, icon, caption});
    if (log_->onMessage) log_->onMessage(log_->shown.back());
  }
  int32_t Confirm(const std::string& title, const std::string& message) override {
    log_->asked.push_back({title, message, std::nullopt});
    if (log_->answers.empty()) return platform::kConfirmNone;
    const int32_t answer = log_->answers.front();
    log_->answers.pop_front();
    return answer;
  }
  void DoEvents() override {
    ++log_->doEvents;
    if (log_->onDoEvents) log_->onDoEvents();
  }

 private:
  std::shared_ptr<UiLog> log_;
};

// A fresh log for a recording host.
inline std::shared_ptr<UiLog> RecordUi() {
  return std::make_shared<UiLog>();
}

}  // namespace testing_support
