// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop program's user-interface host: Qt message boxes, the
// confirmation dialog and one round of pending events.

#include <memory>

#include "engine/Prompter.h"
#include "platform/UiHost.h"

namespace ui {

class QtUiHost final : public platform::UiHost {
 public:
  void MsgBox(const std::string& text, platform::MsgIcon icon, const std::string& caption) override;
  void MsgBoxDetails(const std::string& text, const std::string& details, platform::MsgIcon icon,
                     const std::string& caption) override;
  [[nodiscard]] int32_t Confirm(const std::string& title, const std::string& message) override;
  [[nodiscard]] bool AskYesNo(const std::string& text, const std::string& caption) override;
  void DoEvents() override;
};

// The engine's questions, asked through a host: the Qt host shows
// frmConfirmReadOnly.
class DialogPrompter final : public engine::Prompter {
 public:
  explicit DialogPrompter(platform::UiHost& ui) : ui_(ui) {}
  [[nodiscard]] int32_t Confirm(const std::string& title, const std::string& message) override {
    return ui_.Confirm(title, message);
  }
  // What the file holds now goes beneath the question.
  [[nodiscard]] int32_t ConfirmRetag(const std::string& title, const std::string& message,
                                     const std::optional<engine::clsAcidSettings>& held) override;

 private:
  platform::UiHost& ui_;
};

}  // namespace ui
