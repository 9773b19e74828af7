// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/DrumPattern.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace analysis {

namespace {

// A kick hit is a local maximum of the low band at least this share of its
// largest.
constexpr double kKickShare = 0.3;
// Onsets that recur beat after beat or bar after bar correlate at least
// this much (speech stays below 0.2, grooves mostly above 0.5).
constexpr double kLoopRepetition = 0.3;
// Most kicks: this share of their strength on the odd sixteenths; a
// backbeat at least this clear.
constexpr double kMostKicksOdd = 0.5;
constexpr double kHalfTimeBackbeat = 0.3;

float At(const BandCurve& band, long i) {
  const auto size = static_cast<long>(band.curve.size());
  if (band.wrap) i = (i % size + size) % size;
  if (i < 0 || i >= size) return 0.0f;
  return band.curve[static_cast<std::size_t>(i)];
}

double Mean(const std::vector<float>& v) {
  return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

}  // namespace

double KickOnOddSixteenths(const BandCurve& low, const BandCurve& high, double period, double phase,
                           double reach) {
  const auto size = static_cast<long>(low.curve.size());
  if (size < 3 || !(period > 0.0) || high.curve.size() != low.curve.size()) return 0.0;
  const float largest = *std::max_element(low.curve.begin(), low.curve.end());
  const double lowMean = Mean(low.curve), highMean = Mean(high.curve);
  if (!(largest > 0.0f) || !(lowMean > 0.0) || !(highMean > 0.0)) return 0.0;
  const double step = period / 4.0;
  double odd = 0.0, all = 0.0;
  for (long i = 0; i < size; ++i) {
    const float v = low.curve[static_cast<std::size_t>(i)];
    if (v < kKickShare * largest || !(v > At(low, i - 1)) || v < At(low, i + 1)) continue;
    if (v / lowMean < high.curve[static_cast<std::size_t>(i)] / highMean) continue;
    const double sixteenths = (static_cast<double>(i) - phase) / step;
    const double nearest = std::round(sixteenths);
    if (std::abs(sixteenths - nearest) * step > reach) continue;
    all += v;
    if (static_cast<long>(nearest) % 2 != 0) odd += v;
  }
  return all > 0.0 ? odd / all : 0.0;
}

double BeatRepetition(const BandCurve& all, double period) {
  const auto size = static_cast<long>(all.curve.size());
  if (size < 4 || !(period > 0.0)) return 0.0;
  const double mean =
      std::accumulate(all.curve.begin(), all.curve.end(), 0.0) / static_cast<double>(size);
  double best = 0.0;
  for (int beats : {1, 2, 4}) {
    const long lag = std::lround(period * beats);
    if (lag <= 0 || lag * 2 > size + 2) continue;
    double cross = 0.0, power = 0.0;
    for (long i = 0; i < size; ++i) {
      if (!all.wrap && i + lag >= size) break;
      const double a = all.curve[static_cast<std::size_t>(i)] - mean;
      cross += a * (At(all, i + lag) - mean);
      power += a * a;
    }
    if (power > 0.0) best = std::max(best, cross / power);
  }
  return best;
}

bool RecursAsALoop(const BandCurve& all, double period) {
  return BeatRepetition(all, period) >= kLoopRepetition;
}

bool HalfTimeHeardAtHalf(const BandCurve& low, const BandCurve& high, double period, double phase,
                         double reach, double backbeat) {
  return backbeat >= kHalfTimeBackbeat &&
         KickOnOddSixteenths(low, high, period, phase, reach) >= kMostKicksOdd;
}

}  // namespace analysis
