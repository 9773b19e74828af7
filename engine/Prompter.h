// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the engine's questions go: the window shows its confirmation dialog,
// the command line asks on a terminal, tests answer from a list.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/clsAcidSettings.h"
#include "platform/UiHost.h"

namespace engine {

// Answers of a confirmation question: the codes the user-interface host
// returns, so a host's answer passes through unchanged.
inline constexpr int32_t kAnswerNone = platform::kConfirmNone;
inline constexpr int32_t kAnswerYes = platform::kConfirmYes;
inline constexpr int32_t kAnswerNo = platform::kConfirmNo;
inline constexpr int32_t kAnswerYesToAll = platform::kConfirmYesToAll;
inline constexpr int32_t kAnswerCancel = platform::kConfirmCancel;

class Prompter {
 public:
  virtual ~Prompter() = default;
  // Asks `message` with the caption `title` and the answers Yes, Yes to All,
  // No and Cancel; returns the answer's code, or kAnswerNone.
  [[nodiscard]] virtual int32_t Confirm(const std::string& title, const std::string& message) = 0;
  // The question whether to tag a file that holds a tag already. `held` is
  // what its acid chunk holds now (nothing when only its sampler chunk is
  // there), for the asker to put in words beneath `message`; a prompter that
  // does not asks `message` alone.
  [[nodiscard]] virtual int32_t ConfirmRetag(const std::string& title, const std::string& message,
                                             const std::optional<clsAcidSettings>& held) {
    (void)held;
    return Confirm(title, message);
  }
};

}  // namespace engine
