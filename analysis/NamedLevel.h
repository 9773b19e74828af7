// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a name's level can be trusted on its own. A named tempo that fits
// gives the grid exactly, but packs name some loops in half or double time:
// that the name counts at its own level, not at half or double of it, is
// no more certain than the tempo being likelier than the other two.

#include <optional>

namespace analysis {

struct NamedLevel {
  double confidence = 1.0;      // 0..1, on the same scale as a heard count's
  std::optional<int> runnerUp;  // the likeliest other level, when one competes
};

// The trust in `beats` (a name's count for a loop of `seconds`) against its
// half and double, from how likely each count and its tempo are for a loop.
[[nodiscard]] NamedLevel NamedLevelTrust(double seconds, int beats);

}  // namespace analysis
