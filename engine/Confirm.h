// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The confirmation protocol the tagger's two questions share.

#include <cstdint>
#include <string>

#include "engine/Prompter.h"

namespace engine {

// Confirmation states of one batch: 0 ask, 3 do not ask again, -1 cancelled.
inline constexpr int32_t kStateAsk = 0;
inline constexpr int32_t kStateYesToAll = 3;
inline constexpr int32_t kStateCancelled = -1;

// Asks `prompter` the confirmation question and returns its answer code
// (1 Yes, 3 Yes to All, 2 No, -1 Cancel, 0 none). Traced: an error returns 0.
// With `held`, the re-tag question, with what the file's acid chunk holds now.
[[nodiscard]] int32_t GetConfirmReadOnly(Prompter& prompter, const std::string& title,
                                         const std::string& message,
                                         const std::optional<clsAcidSettings>* held = nullptr);

}  // namespace engine
