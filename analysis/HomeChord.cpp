// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/HomeChord.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace analysis {

namespace {

// Enough beats for a few chords; the opening and the closing stretch a
// quarter of the loop each; the home root held this much longer than any
// other, and the loop moving away from it for at least this share.
constexpr std::size_t kLeastBeats = 8;
constexpr double kLongerThanOthers = 1.5;
constexpr double kAwayShare = 0.25;

// How many beats of [from, to) hold each root (or, with `bass`, each lowest note).
std::array<int, 12> CountOf(const std::vector<BeatChord>& beats, std::size_t from, std::size_t to,
                            bool bass) {
  std::array<int, 12> count{};
  for (std::size_t i = from; i < to; ++i) {
    const int note = bass ? beats[i].bass : beats[i].root;
    if (note >= 0 && note < 12) ++count[static_cast<std::size_t>(note)];
  }
  return count;
}

// The root most beats of [from, to) hold, and whether it holds most of them.
std::optional<int> HeldRoot(const std::vector<BeatChord>& beats, std::size_t from, std::size_t to,
                            bool bass) {
  const std::array<int, 12> count = CountOf(beats, from, to, bass);
  const auto most = std::max_element(count.begin(), count.end());
  if (2 * static_cast<std::size_t>(*most) <= to - from) return {};
  return static_cast<int>(most - count.begin());
}

}  // namespace

std::optional<int> HomeRootOf(const std::vector<BeatChord>& beats) {
  const std::size_t n = beats.size();
  if (n < kLeastBeats) return {};
  const std::size_t quarter = n / 4;
  const std::optional<int> opening = HeldRoot(beats, 0, quarter, false);
  if (!opening || HeldRoot(beats, 0, quarter, true) != opening ||
      HeldRoot(beats, n - quarter, n, false) != opening)
    return {};
  const std::array<int, 12> count = CountOf(beats, 0, n, false);
  const int home = count[static_cast<std::size_t>(*opening)];
  int away = 0, nextMost = 0;
  for (int r = 0; r < 12; ++r) {
    if (r == *opening) continue;
    away += count[static_cast<std::size_t>(r)];
    nextMost = std::max(nextMost, count[static_cast<std::size_t>(r)]);
  }
  if (home < kLongerThanOthers * nextMost || away < kAwayShare * static_cast<double>(n)) return {};
  return opening;
}

}  // namespace analysis
