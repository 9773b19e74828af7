// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Novelty.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>

#include "analysis/Aubio.h"

namespace analysis {

namespace {

constexpr uint_t kWindow = 512;
constexpr uint_t kHop = 64;
constexpr double kLowTopHz = 200.0;
constexpr double kHighTopHz = 5000.0;
constexpr double kTonalBottomHz = 80.0;
constexpr double kTonalTopHz = 3000.0;
// The tonal curve compares each frame with one this many hops back, so that
// a note swelling in over some 50 ms still stands out.
constexpr std::size_t kTonalLag = 8;
// Log compression: quiet partials count, loud ones do not swamp the rest.
constexpr float kCompression = 20.0f;
constexpr double kMeanSeconds = 0.09;  // half-width of the local mean taken off

// The curve over its own mean, less its local mean, never below zero.
std::vector<float> Peaks(const std::vector<float>& curve, double frameRate, bool wrapAround) {
  const std::size_t n = curve.size();
  std::vector<float> out(n, 0.0f);
  if (n == 0) return out;
  const double mean = std::accumulate(curve.begin(), curve.end(), 0.0) / static_cast<double>(n);
  if (!(mean > 0.0)) return out;
  const auto half = static_cast<std::ptrdiff_t>(std::lround(kMeanSeconds * frameRate));
  const auto size = static_cast<std::ptrdiff_t>(n);
  auto at = [&](std::ptrdiff_t i) -> double {
    if (wrapAround) return curve[static_cast<std::size_t>(((i % size) + size) % size)];
    return curve[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, size - 1))];
  };
  double window = 0.0;
  for (std::ptrdiff_t i = -half; i <= half; ++i) window += at(i);
  const double width = static_cast<double>(2 * half + 1);
  for (std::ptrdiff_t i = 0; i < size; ++i) {
    out[static_cast<std::size_t>(i)] = static_cast<float>(
        std::max(0.0, (curve[static_cast<std::size_t>(i)] - window / width) / mean));
    window += at(i + half + 1) - at(i - half);
  }
  return out;
}

// How far a curve's strongest onsets stand above its mean (squared, so that
// the clearest curve dominates).
float Clarity(const std::vector<float>& curve) {
  if (curve.empty()) return 0.0f;
  std::vector<float> sorted = curve;
  const std::size_t top = std::max<std::size_t>(1, sorted.size() / 50);
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(top - 1),
                   sorted.end(), std::greater<>());
  double topSum = 0.0;
  for (std::size_t i = 0; i < top; ++i) topSum += sorted[i];
  const double mean =
      std::accumulate(curve.begin(), curve.end(), 0.0) / static_cast<double>(curve.size());
  if (!(mean > 0.0)) return 0.0f;
  const double clarity = topSum / static_cast<double>(top) / mean;
  return static_cast<float>(clarity * clarity);
}

}  // namespace

Novelty NoveltyOf(const MonoAudio& audio, bool wrapAround) {
  Novelty result;
  result.frameRate = audio.rate / kHop;
  const std::size_t n = audio.samples.size();
  if (n < kWindow) return result;

  MagnitudeSpectrum spectrum(kWindow);
  if (!spectrum.Ready()) return result;

  // Each frame ends a hop further on; the first ones reach back into the
  // loop's end (or into silence), far enough for every curve to compare
  // them with what came before. Those lead-in frames are then dropped.
  const std::size_t lead = kWindow - kHop + kTonalLag * kHop;
  std::vector<float> signal(lead, 0.0f);
  if (wrapAround && n >= lead)
    std::copy(audio.samples.end() - static_cast<std::ptrdiff_t>(lead), audio.samples.end(),
              signal.begin());
  signal.insert(signal.end(), audio.samples.begin(), audio.samples.end());

  auto bin = [&](double hz) {
    return std::min<std::size_t>(spectrum.Bins(),
                                 static_cast<std::size_t>(std::ceil(hz * kWindow / audio.rate)));
  };
  const std::size_t lowTop = bin(kLowTopHz), highTop = bin(kHighTopHz);
  const std::size_t tonalBottom = bin(kTonalBottomHz), tonalTop = bin(kTonalTopHz);
  const std::size_t bins = spectrum.Bins();

  const std::size_t frames = (signal.size() - kWindow) / kHop + 1;
  std::vector<float> history((kTonalLag + 1) * bins, 0.0f);  // compressed spectra, a ring
  std::vector<float> raw(bins, 0.0f);                        // the previous frame's magnitudes
  result.low.reserve(frames);
  result.high.reserve(frames);
  result.tonal.reserve(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    const std::size_t at = f * kHop;
    const smpl_t* norm = spectrum.Of(&signal[at]);
    float* now = &history[(f % (kTonalLag + 1)) * bins];
    const float* lagged = &history[((f + 1) % (kTonalLag + 1)) * bins];
    for (std::size_t k = 0; k < bins; ++k) now[k] = std::log1p(kCompression * norm[k]);
    float low = 0.0f, high = 0.0f, tonal = 0.0f;
    if (f > 0) {
      // Drums on plain magnitudes: an accent stands above a ghost note.
      for (std::size_t k = 1; k < lowTop; ++k) low += std::max(0.0f, norm[k] - raw[k]);
      for (std::size_t k = lowTop; k < highTop; ++k) high += std::max(0.0f, norm[k] - raw[k]);
    }
    if (f >= kTonalLag) {
      for (std::size_t k = tonalBottom; k < tonalTop; ++k)
        tonal += std::max(0.0f, now[k] - lagged[k]);
    }
    std::copy(norm, norm + bins, raw.begin());
    if (f < kTonalLag) continue;
    result.low.push_back(low);
    result.high.push_back(high);
    // The slow curve peaks later than a strike's flux: moved back to match.
    if (f >= kTonalLag + kTonalLag / 4) result.tonal.push_back(tonal);
  }
  result.tonal.resize(result.low.size(), 0.0f);
  result.low = Peaks(result.low, result.frameRate, wrapAround);
  result.high = Peaks(result.high, result.frameRate, wrapAround);
  result.tonal = Peaks(result.tonal, result.frameRate, wrapAround);
  // Each curve counts by how clearly its onsets stand out: drums speak
  // through the flux, pads and legato chords through the slow change.
  const float wLow = Clarity(result.low), wHigh = Clarity(result.high);
  const float wTonal = Clarity(result.tonal);
  result.combined.resize(result.low.size());
  for (std::size_t f = 0; f < result.combined.size(); ++f)
    result.combined[f] = wLow * result.low[f] + wHigh * result.high[f] + wTonal * result.tonal[f];
  return result;
}

}  // namespace analysis
