// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many files the program may hold open at once.

#include <cstddef>

namespace platform {

// Raises the limit on open files toward `wanted` as far as the system
// allows, and returns the limit then in force (SIZE_MAX for none).
[[nodiscard]] std::size_t RaiseOpenFileLimit(std::size_t wanted);

}  // namespace platform
