// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a file's acid chunk holds now, in plain words for the question about
// tagging it again: "loop, 8 beats, root C, 120.000 BPM".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/clsAcidSettings.h"

namespace engine {

// How the numbers are written: as C writes them unless a caller (the
// window, in the user's locale) says otherwise.
struct NumberWords {
  std::function<std::string(int32_t)> count;
  std::function<std::string(double)> tempo;  // with three decimals
};

// `held`: nothing when the file has only a sampler chunk.
[[nodiscard]] std::string HeldTagWords(const std::optional<clsAcidSettings>& held,
                                       const NumberWords& numbers = {});

}  // namespace engine
