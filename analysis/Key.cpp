// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Key.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <numeric>

#include "analysis/Aubio.h"

namespace analysis {

namespace {

constexpr uint_t kWindow = 4096;
constexpr uint_t kHop = 2048;
constexpr double kLowestHz = 50.0;
constexpr double kHighestHz = 2000.0;
constexpr double kBassTopHz = 260.0;
constexpr double kUpperBottomHz = 150.0;
constexpr double kPeakOverNeighbours = 2.5;
// Confidence per unit of correlation margin over the next tonic.
constexpr double kKeyMargin = 4.0;
constexpr double kNearKeyMargin = 1.9;
constexpr double kBassWeight = 0.6;  // of the bass register's profile in the mix
constexpr double kTonicBassBonus = 0.15;

using Profile = std::array<double, 12>;
// Krumhansl and Kessler's probe-tone ratings, averaged with Temperley's
// corpus profiles (each scaled to a mean of one).
constexpr Profile kMajorKk = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                              2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
constexpr Profile kMinorKk = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                              2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
constexpr Profile kMajorT = {0.748, 0.060, 0.488, 0.082, 0.670, 0.460,
                             0.096, 0.715, 0.104, 0.366, 0.057, 0.400};
constexpr Profile kMinorT = {0.712, 0.084, 0.474, 0.618, 0.049, 0.460,
                             0.105, 0.747, 0.404, 0.067, 0.133, 0.330};

Profile Blend(const Profile& a, const Profile& b) {
  const double sa = std::accumulate(a.begin(), a.end(), 0.0);
  const double sb = std::accumulate(b.begin(), b.end(), 0.0);
  Profile out{};
  for (std::size_t i = 0; i < 12; ++i) out[i] = a[i] / sa + b[i] / sb;
  return out;
}

double Correlation(const Profile& x, const Profile& profile, int tonic) {
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < 12; ++i) mx += x[i], my += profile[i];
  mx /= 12, my /= 12;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < 12; ++i) {
    const double dx = x[(i + static_cast<std::size_t>(tonic)) % 12] - mx;
    const double dy = profile[i] - my;
    sxy += dx * dy, sxx += dx * dx, syy += dy * dy;
  }
  return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

}  // namespace

KeyGuess KeyOf(const MonoAudio& audio) {
  KeyGuess guess;
  if (audio.samples.size() < kWindow) return guess;
  const AubioApi& aubio = Aubio();
  AubioOwned<aubio_fft_t> fft(aubio.newFft(kWindow));
  AubioOwned<fvec_t> window(aubio.newWindow(const_cast<char_t*>("hanningz"), kWindow));
  AubioOwned<fvec_t> frame(aubio.newFvec(kWindow));
  AubioOwned<fvec_t> complex(aubio.newFvec(kWindow));
  AubioOwned<cvec_t> spectrum(aubio.newCvec(kWindow));
  if (!fft || !window || !frame || !complex || !spectrum) return guess;

  const double binHz = audio.rate / kWindow;
  const auto lo = static_cast<std::size_t>(std::max(2.0, std::floor(kLowestHz / binHz)));
  const auto hi = std::min<std::size_t>(spectrum->length - 2,
                                        static_cast<std::size_t>(std::ceil(kHighestHz / binHz)));
  Profile chroma{}, bass{};
  double tuneCos = 0.0, tuneSin = 0.0, tuneWeight = 0.0;
  double peakEnergy = 0.0, allEnergy = 0.0, upperPeak = 0.0, upperAll = 0.0, everything = 0.0;
  for (std::size_t at = 0; at + kWindow <= audio.samples.size(); at += kHop) {
    for (uint_t i = 0; i < kWindow; ++i) frame->data[i] = audio.samples[at + i] * window->data[i];
    aubio.fftDoComplex(fft.get(), frame.get(), complex.get());
    aubio.fftGetNorm(complex.get(), spectrum.get());
    const float* m = spectrum->norm;
    for (std::size_t k = 1; k < spectrum->length; ++k) everything += double(m[k]) * m[k];
    for (std::size_t k = lo; k <= hi; ++k) {
      const double e = double(m[k]) * m[k];
      const bool upper = static_cast<double>(k) * binHz >= kUpperBottomHz;
      allEnergy += e;
      if (upper) upperAll += e;
      if (!(m[k] > m[k - 1] && m[k] >= m[k + 1])) continue;
      // A peak well above its neighbourhood is a partial of a note.
      const double around = (m[k - 2] + m[k + 2]) * 0.5;
      if (m[k] < kPeakOverNeighbours * around) continue;
      const double peak = e + double(m[k - 1]) * m[k - 1] + double(m[k + 1]) * m[k + 1];
      peakEnergy += peak;
      if (upper) upperPeak += peak;
      // Parabolic interpolation of the peak's frequency.
      const double a = m[k - 1], b = m[k], c = m[k + 1];
      const double denom = a - 2 * b + c;
      const double offset = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
      const double hz = (static_cast<double>(k) + offset) * binHz;
      const double midi = 69.0 + 12.0 * std::log2(hz / 440.0);
      const auto pc = static_cast<std::size_t>(((std::lround(midi) % 12) + 12) % 12);
      const double weight = std::sqrt(e);
      const double turn = 2.0 * std::numbers::pi * (midi - std::round(midi));
      tuneCos += weight * std::cos(turn), tuneSin += weight * std::sin(turn);
      tuneWeight += weight;
      chroma[pc] += weight;
      if (hz < kBassTopHz) bass[pc] += weight;
    }
  }
  if (!(allEnergy > 0.0)) return guess;
  guess.tonality = std::min(1.0, peakEnergy / allEnergy);
  guess.noteBandShare = everything > 0.0 ? allEnergy / everything : 0.0;
  guess.tuning = tuneWeight > 0.0 ? std::hypot(tuneCos, tuneSin) / tuneWeight : 0.0;
  guess.upperTonality = upperAll > 0.0 ? std::min(1.0, upperPeak / upperAll) : 0.0;
  const double chromaSum = std::accumulate(chroma.begin(), chroma.end(), 0.0);
  if (!(chromaSum > 0.0)) return guess;
  const double bassSum = std::accumulate(bass.begin(), bass.end(), 0.0);
  const double bassTop = *std::max_element(bass.begin(), bass.end());
  Profile mix{};
  for (std::size_t i = 0; i < 12; ++i) {
    mix[i] = chroma[i] / chromaSum + (bassSum > 0 ? kBassWeight * bass[i] / bassSum : 0.0);
  }
  static const Profile major = Blend(kMajorKk, kMajorT);
  static const Profile minor = Blend(kMinorKk, kMinorT);
  std::array<double, 12> byTonic{};
  std::array<bool, 12> minorBest{};
  for (int tonic = 0; tonic < 12; ++tonic) {
    const double bonus =
        bassTop > 0 ? kTonicBassBonus * bass[static_cast<std::size_t>(tonic)] / bassTop : 0.0;
    const double ma = Correlation(mix, major, tonic) + bonus;
    const double mi = Correlation(mix, minor, tonic) + bonus;
    byTonic[static_cast<std::size_t>(tonic)] = std::max(ma, mi);
    minorBest[static_cast<std::size_t>(tonic)] = mi > ma;
  }
  std::array<int, 12> order{};
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return byTonic[static_cast<std::size_t>(a)] > byTonic[static_cast<std::size_t>(b)];
  });
  const double best = byTonic[static_cast<std::size_t>(order[0])];
  const double next = byTonic[static_cast<std::size_t>(order[1])];
  guess.tonic = order[0];
  guess.minor = minorBest[static_cast<std::size_t>(order[0])];
  guess.runnerUp = order[1];
  // A key and its neighbours a fourth, a fifth or a relative apart share
  // most of their notes: telling them apart needs a wider margin.
  const int apart = ((order[1] - order[0]) % 12 + 12) % 12;
  const bool near = apart == 5 || apart == 7 || apart == 3 || apart == 9;
  guess.confidence = std::clamp((best - next) * (near ? kNearKeyMargin : kKeyMargin), 0.0, 1.0) *
                     std::clamp(best / 0.6, 0.0, 1.0);
  return guess;
}

}  // namespace analysis
