// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a file's acid chunk holds now, in plain words for the question about
// tagging it again ("loop, 8 beats, root C, 120.000 BPM"), its numbers in
// the user's locale.

#include <QString>
#include <optional>

#include "engine/clsAcidSettings.h"

namespace ui {

// "1 beat", "8 beats": a count of beats in the list's columns.
[[nodiscard]] QString BeatsText(int32_t beats);

// `held`: nothing when the file has only a sampler chunk.
[[nodiscard]] QString HeldTagText(const std::optional<engine::clsAcidSettings>& held);

}  // namespace ui
