// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/NotesLevel.h"

#include <cmath>

namespace analysis {

namespace {

// Judges from energy alone whether notes ring on and whether a sound sits in the bass, comparing a
// measured share with a fixed threshold in two independent, stateless tests.
constexpr double kBassRegisterHz = 180.0;
constexpr double kBassRegisterShare = 0.6;
constexpr double kRingingLevel = 0.25;  // -6 dB
constexpr double kRingingShare = 0.6;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

bool RingsBetweenHits(const std::vector<double>& windows) {
  if (windows.empty()) return false;
  double mean = 0.0;
  for (double e : windows) mean += e;
  mean /= static_cast<double>(windows.size());
  std::size_t ringing = 0;
  for (double e : windows) ringing += e >= kRingingLevel * mean ? 1 : 0;
  // Without the mean test silence would pass, as every zero window reaches a limit of zero.
  return mean > 0.0 && static_cast<double>(ringing) >= kRingingShare * windows.size();
}

bool InBassRegister(const MonoAudio& sound) {
  if (!(sound.rate > 0.0) || sound.samples.empty()) return false;
  // A gentle low-pass: the register a line lives in, not its exact notes.
  const double a = 1.0 - std::exp(-2.0 * kPi * kBassRegisterHz / sound.rate);
  double low = 0.0, all = 0.0, y = 0.0;
  for (float x : sound.samples) {
    // One-pole low-pass: each output moves a fraction `a` towards the input, so fast changes are
    // smoothed away.
    y += a * (x - y);
    low += y * y;
    all += double(x) * x;
  }
  return all > 0.0 && low >= kBassRegisterShare * all;
}

}  // namespace analysis
