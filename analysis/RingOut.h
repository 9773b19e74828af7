// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a sound is one hit ringing out, from its loudness over time.

#include <vector>

namespace analysis {

// Whether the sound, as its energy in short windows from its start
// (`windows`) and in the one window that ends it (`last`) shows, is one hit
// ringing out, silent at its end or cut off before (a crash, a ride): a
// cymbal's shimmer may swell and fall on a grid, but no later onset rises
// as a hit's attack does, and it ends well below its loudest.
[[nodiscard]] bool RingsOut(const std::vector<double>& windows, double last);

}  // namespace analysis
