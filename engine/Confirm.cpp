// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Confirm.h"

#include "platform/trap.h"

namespace engine {

int32_t GetConfirmReadOnly(Prompter& prompter, const std::string& title,
                           const std::string& message) {
  int32_t result = kAnswerNone;
  platform::trap::Traced("acidize", "Function GetConfirmReadOnly",
                         [&] { result = prompter.Confirm(title, message); });
  return result;
}

int32_t GetConfirmRetag(Prompter& prompter, const std::string& title, const std::string& message,
                        const std::optional<clsAcidSettings>& held) {
  int32_t result = kAnswerNone;
  platform::trap::Traced("acidize", "Function GetConfirmRetag",
                         [&] { result = prompter.ConfirmRetag(title, message, held); });
  return result;
}

}  // namespace engine
