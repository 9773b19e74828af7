#include "analysis/LoopBeats.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace analysis {

namespace {

constexpr double kMinBpm = 50.0;
constexpr double kMaxBpm = 200.0;
// A hit is an onset at least this share of the loop's loud hits.
constexpr double kHitShare = 0.35;
// The loud hits are the onsets within this share of the loudest.
constexpr float kLoudShare = 0.5f;
// The loud hits must stand this far above what a random spot holds, or
// what we hear is noise or a held sound.
constexpr double kMinContrast = 4.0;
// The beat is the fastest pulse that lands on a hit this often.
constexpr double kMinHitRate = 0.7;
constexpr double kReachSeconds = 0.012;  // a hit may be this far off the pulse
constexpr double kMeanSeconds = 0.09;    // half-width of the local mean taken off the curve
constexpr double kTrackSeconds = 12.0;   // how much of a track its tempo is heard from

// The onset curve made ready for pulse tests: what stands above its
// neighbourhood, the largest such value within reach of each frame, and
// what counts as a hit.
struct Peaks {
  std::vector<float> reach;
  double hit = 0.0;  // smallest value that counts as a hit; 0 when nothing stands out
};

Peaks FindPeaks(const OnsetCurve& onsets) {
  const std::vector<float>& curve = onsets.values;
  const std::size_t n = curve.size();
  const auto meanFrames = static_cast<std::size_t>(std::lround(kMeanSeconds * onsets.frameRate));
  const auto reachFrames = static_cast<std::size_t>(std::lround(kReachSeconds * onsets.frameRate));
  std::vector<double> prefix(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + curve[i];
  std::vector<float> above(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t lo = i >= meanFrames ? i - meanFrames : 0;
    const std::size_t hi = std::min(n, i + meanFrames + 1);
    const double mean = (prefix[hi] - prefix[lo]) / static_cast<double>(hi - lo);
    above[i] = static_cast<float>(std::max(0.0, curve[i] - mean));
  }
  Peaks peaks;
  peaks.reach.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t lo = i >= reachFrames ? i - reachFrames : 0;
    const std::size_t hi = std::min(n, i + reachFrames + 1);
    peaks.reach[i] = *std::max_element(above.begin() + static_cast<std::ptrdiff_t>(lo),
                                       above.begin() + static_cast<std::ptrdiff_t>(hi));
  }
  // The loud hits: the maxima within a factor two of the largest.
  std::vector<float> maxima;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (above[i] > 0.0f && above[i] >= above[i - 1] && above[i] > above[i + 1]) {
      maxima.push_back(above[i]);
    }
  }
  if (maxima.size() < 2) return peaks;
  const float largest = *std::max_element(maxima.begin(), maxima.end());
  double loudSum = 0.0;
  int loudCount = 0;
  for (float m : maxima) {
    if (m >= kLoudShare * largest) loudSum += m, ++loudCount;
  }
  const double loudLevel = loudSum / loudCount;
  const double baseline =
      std::accumulate(peaks.reach.begin(), peaks.reach.end(), 0.0) / static_cast<double>(n);
  if (loudLevel >= kMinContrast * baseline) peaks.hit = kHitShare * loudLevel;
  return peaks;
}

// The share of a pulse's beats that land on a hit, at its best phase.
double HitRate(const Peaks& peaks, double period) {
  const auto n = static_cast<double>(peaks.reach.size());
  double best = 0.0;
  for (int phase = 0; phase < static_cast<int>(std::ceil(period)); ++phase) {
    int pulses = 0, hits = 0;
    for (double at = phase; at < n - 0.5; at += period) {
      ++pulses;
      if (peaks.reach[static_cast<std::size_t>(std::lround(at))] >= peaks.hit) ++hits;
    }
    if (pulses >= 2) best = std::max(best, static_cast<double>(hits) / pulses);
  }
  return best;
}

}  // namespace

std::optional<int> BeatsForTempo(double seconds, double bpm) {
  if (!(seconds > 0.0) || !(bpm > 0.0)) return std::nullopt;
  const double exact = seconds * bpm / 60.0;
  const int lo = std::max(1, static_cast<int>(std::ceil(exact * (1.0 - kBeatFitTolerance))));
  const int hi = static_cast<int>(std::floor(exact * (1.0 + kBeatFitTolerance)));
  std::optional<int> nearest, nearestBars;
  auto closer = [&](std::optional<int> a, int b) {
    return !a || std::abs(b - exact) < std::abs(*a - exact);
  };
  for (int beats = lo; beats <= hi; ++beats) {
    if (closer(nearest, beats)) nearest = beats;
    if (beats % 4 == 0 && closer(nearestBars, beats)) nearestBars = beats;
  }
  return nearestBars ? nearestBars : nearest;
}

std::optional<int> BeatsFromOnsets(const OnsetCurve& curve, double loopSeconds) {
  if (curve.values.size() < 8 || !(loopSeconds > 0.0)) return std::nullopt;
  const Peaks peaks = FindPeaks(curve);
  if (peaks.hit <= 0.0) return std::nullopt;
  const double loopFrames = loopSeconds * curve.frameRate;
  const int first = std::max(2, static_cast<int>(std::ceil(loopSeconds * kMinBpm / 60.0)));
  const int last = static_cast<int>(std::floor(loopSeconds * kMaxBpm / 60.0));
  std::optional<int> fastest, fastestBars;
  for (int beats = first; beats <= last; ++beats) {
    // A loop trimmed a little long or short still holds its beats: the
    // pulse may be up to the fit tolerance off the exact division.
    double rate = 0.0;
    for (double off : {0.0, -0.01, 0.01, -0.02, 0.02, -kBeatFitTolerance, kBeatFitTolerance}) {
      rate = std::max(rate, HitRate(peaks, loopFrames / beats * (1.0 + off)));
      if (rate >= kMinHitRate) break;
    }
    if (rate < kMinHitRate) continue;
    fastest = beats;
    if (beats % 4 == 0) fastestBars = beats;
  }
  return fastestBars ? fastestBars : fastest;
}

std::optional<double> TempoFromOnsets(const OnsetCurve& curve) {
  // A track's start is enough, and keeps a fine grid cheap.
  OnsetCurve start = curve;
  start.values.resize(
      std::min(curve.values.size(), static_cast<std::size_t>(kTrackSeconds * curve.frameRate)));
  if (start.values.size() < 8) return std::nullopt;
  const Peaks peaks = FindPeaks(start);
  if (peaks.hit <= 0.0) return std::nullopt;
  auto rate = [&](double bpm) { return HitRate(peaks, 60.0 * curve.frameRate / bpm); };
  // The fastest tempo, in tenths, that keeps landing on hits.
  std::optional<int> fastest;
  for (int tenths = 600; tenths <= 2000; ++tenths) {
    if (rate(tenths / 10.0) >= kMinHitRate) fastest = tenths;
  }
  if (!fastest) return std::nullopt;
  // The middle of the best stretch within two BPM below it (faster ones fail).
  double top = 0.0, sum = 0.0;
  int count = 0;
  for (int tenths = *fastest - 20; tenths <= *fastest; ++tenths) {
    const double r = rate(tenths / 10.0);
    if (r > top) top = r, sum = 0.0, count = 0;
    if (r == top) sum += tenths / 10.0, ++count;
  }
  return std::round(sum / count * 10.0) / 10.0;
}

}  // namespace analysis
