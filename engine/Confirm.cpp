// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Confirm.h"

#include "platform/trap.h"

namespace engine {

int32_t GetConfirmReadOnly(Prompter& prompter, const std::string& title, const std::string& message,
                           const std::optional<clsAcidSettings>* held) {
  int32_t result = kAnswerNone;
  // One traced name for both questions: trace readers look for it.
  platform::trap::Traced("acidize", "Function GetConfirmReadOnly", [&] {
    result = held ? prompter.ConfirmRetag(title, message, *held) : prompter.Confirm(title, message);
  });
  return result;
}

}  // namespace engine
