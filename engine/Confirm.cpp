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

}  // namespace engine
