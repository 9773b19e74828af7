#pragma once
// The desktop program's user-interface host: Qt message boxes, the
// confirmation dialog and one round of pending events.

#include <memory>

#include "engine/Prompter.h"
#include "platform/UiHost.h"

namespace windows {

class QtUiHost final : public platform::UiHost {
 public:
  void MsgBox(const std::string& text, platform::MsgIcon icon, const std::string& caption) override;
  [[nodiscard]] int32_t Confirm(const std::string& title, const std::string& message) override;
  void DoEvents() override;
};

// The engine's questions, asked through the installed host: the Qt host
// shows frmConfirmReadOnly.
class DialogPrompter final : public engine::Prompter {
 public:
  [[nodiscard]] int32_t Confirm(const std::string& title, const std::string& message) override {
    return platform::Ui().Confirm(title, message);
  }
};

// Installs the Qt host; returns the previous one.
std::unique_ptr<platform::UiHost> InstallQtUiHost();

}  // namespace windows
