// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/DrumPattern.h"

#include <algorithm>
#include <array>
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
constexpr double kSomeRepetition = 0.1;
// Most kicks: this share of their strength on the odd sixteenths; a
// backbeat at least this clear.
constexpr double kMostKicksOdd = 0.5;
constexpr double kHalfTimeBackbeat = 0.3;
// The unaccented beats at most this share of the accented ones, in each
// band; beats of twice the length at least this alike; a kick-and-snare
// pattern at least this clear is something else.
constexpr double kAccented = 0.58;
constexpr double kAlike = 0.8;
constexpr double kNoBackbeat = 0.3;
// The accented and the unaccented beats' low band's share of the two bands
// (each over its mean) within this of each other: the same drums, louder.
constexpr double kSameDrums = 0.12;
// Beats this alike every other one, in the whole and the high band, mark no level: those of a
// count a little less so (an open hat on its back beats), those of its half
// as much as accented ones are unlike.
constexpr double kSteadyBeats = 0.7;
constexpr double kSteadyHalfBeats = 0.8;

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

double EveryOtherBeat(const BandCurve& all, double period, double phase) {
  const auto size = static_cast<double>(all.curve.size());
  std::array<double, 2> sum{};
  std::array<int, 2> count{};
  int k = 0;
  for (double at = phase; at < size - 0.5; at += period, ++k) {
    const long i = std::lround(at);
    if (!all.wrap && (i < 0 || i >= static_cast<long>(size))) continue;
    sum[static_cast<std::size_t>(k % 2)] += At(all, i);
    ++count[static_cast<std::size_t>(k % 2)];
  }
  if (count[0] == 0 || count[1] == 0) return 1.0;
  const double even = sum[0] / count[0], odd = sum[1] / count[1];
  const double strong = std::max(even, odd);
  return strong > 0.0 ? std::min(even, odd) / strong : 1.0;
}

namespace {

// The low band's share of the two (each over its mean) on every other beat
// of `period` frames at `phase`, from the first (0) or the second (1).
double LowShare(const Bands& bands, double period, double phase, int parity) {
  const double lowMean = Mean(bands.low.curve), highMean = Mean(bands.high.curve);
  if (!(lowMean > 0.0) || !(highMean > 0.0)) return 0.0;
  const auto size = static_cast<double>(bands.all.curve.size());
  double low = 0.0, high = 0.0;
  int k = 0;
  for (double at = phase; at < size - 0.5; at += period, ++k) {
    if (k % 2 != parity) continue;
    const long i = std::lround(at);
    low += At(bands.low, i) / lowMean;
    high += At(bands.high, i) / highMean;
  }
  return low + high > 0.0 ? low / (low + high) : 0.0;
}

}  // namespace

bool AccentedEveryOther(const Bands& bands, double period, double phase, double backbeat,
                        double halfPeriod, double halfPhase, double halfBackbeat) {
  if (std::abs(backbeat) >= kNoBackbeat || std::abs(halfBackbeat) >= kNoBackbeat) return false;
  if (std::abs(LowShare(bands, period, phase, 0) - LowShare(bands, period, phase, 1)) > kSameDrums)
    return false;
  for (const BandCurve* band : {&bands.all, &bands.low, &bands.high}) {
    if (EveryOtherBeat(*band, period, phase) > kAccented) return false;
  }
  return EveryOtherBeat(bands.all, halfPeriod, halfPhase) >= kAlike;
}

bool SteadyAtBothLevels(const Bands& bands, double period, double phase, double halfPeriod,
                        double halfPhase) {
  // Not the low band: hats leave little there but noise.
  for (const BandCurve* band : {&bands.all, &bands.high}) {
    if (EveryOtherBeat(*band, period, phase) < kSteadyBeats ||
        EveryOtherBeat(*band, halfPeriod, halfPhase) < kSteadyHalfBeats)
      return false;
  }
  return true;
}

bool RecursAsALoop(const BandCurve& all, const BandCurve& high, double period, bool onTheGrid) {
  return std::max(BeatRepetition(all, period), BeatRepetition(high, period)) >=
         (onTheGrid ? kSomeRepetition : kLoopRepetition);
}

bool HalfTimeHeardAtHalf(const BandCurve& low, const BandCurve& high, double period, double phase,
                         double reach, double backbeat) {
  return backbeat >= kHalfTimeBackbeat &&
         KickOnOddSixteenths(low, high, period, phase, reach) >= kMostKicksOdd;
}

}  // namespace analysis
