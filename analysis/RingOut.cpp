// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/RingOut.h"

#include <algorithm>
#include <cstddef>

namespace analysis {

namespace {

// Loudest within its first windows (a hit's attack), then rising at most
// this much from one window to the next (a shimmer's ripple, 4 dB; a new
// hit's attack rises more), and ending this far below its loudest (-10 dB).
constexpr std::size_t kRingPeakWindows = 5;
constexpr double kRingRipple = 2.5;
constexpr double kRungOutShare = 0.1;

}  // namespace

bool RingsOut(const std::vector<double>& windows, double last) {
  if (windows.empty()) return false;
  const auto loudest = std::max_element(windows.begin(), windows.end());
  if (static_cast<std::size_t>(loudest - windows.begin()) >= kRingPeakWindows) return false;
  if (!(*loudest > 0.0) || last > *loudest * kRungOutShare) return false;
  for (auto e = loudest + 1; e != windows.end(); ++e) {
    if (*e > *(e - 1) * kRingRipple) return false;
  }
  return true;
}

}  // namespace analysis
