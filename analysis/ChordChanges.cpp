// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ChordChanges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "analysis/Analyze.h"
#include "analysis/Aubio.h"

namespace analysis {

namespace {

constexpr uint_t kWindow = 2048;
constexpr uint_t kHop = 256;
constexpr double kLowestHz = 110.0;
constexpr double kHighestHz = 2000.0;
// Harmony is compared over this much on either side of each frame: long
// enough to ride over a swell, short enough for a quick lead's notes.
constexpr double kSlowSpanSeconds = 0.25;
constexpr double kQuickSpanSeconds = 0.1;
constexpr double kQuickBelowSeconds = 0.6;  // spans shorter than this use the quick one
// A change may be this far off the grid (a pad's slow attack).
constexpr double kReachSeconds = 0.06;
constexpr double kShortestSpanSeconds = 0.25;
// A change between spans is at least this far apart in chroma (1 - cosine),
// and stands this many times above the harmony halfway through a span.
constexpr double kMinChange = 0.12;
constexpr double kContrast = 2.5;
// Notes put most of the harmony's energy in a few pitch classes (a chord's
// three or four); a cymbal's or noise's spreads over all twelve.
constexpr std::size_t kChordTones = 3;
constexpr double kMinNoteShare = 0.5;
// A loop's spans sound at like levels (within 6 dB); one sound dying away
// (a cymbal, a held note) falls from span to span.
constexpr double kMinSpanLevel = 0.25;
// A level this many times likelier than the next (the others giving tempos
// few loops have) is sure.
constexpr double kSureLevelRatio = 4.0;

using Chroma = std::array<double, 12>;

std::vector<Chroma> ChromaOf(const MonoAudio& audio) {
  std::vector<Chroma> frames;
  const std::size_t n = audio.samples.size();
  if (n < kWindow) return frames;
  MagnitudeSpectrum spectrum(kWindow);
  if (!spectrum.Ready()) return frames;
  std::vector<int> pitchClass(spectrum.Bins(), -1);
  for (std::size_t k = 1; k < spectrum.Bins(); ++k) {
    const double hz = k * audio.rate / kWindow;
    if (hz < kLowestHz || hz > kHighestHz) continue;
    const long midi = std::lround(69.0 + 12.0 * std::log2(hz / 440.0));
    pitchClass[k] = static_cast<int>(((midi % 12) + 12) % 12);
  }
  for (std::size_t at = 0; at + kWindow <= n; at += kHop) {
    const smpl_t* norm = spectrum.Of(&audio.samples[at]);
    Chroma c{};
    for (std::size_t k = 0; k < pitchClass.size(); ++k)
      if (pitchClass[k] >= 0) c[static_cast<std::size_t>(pitchClass[k])] += norm[k];
    frames.push_back(c);
  }
  return frames;
}

// The share of the energy, over the whole sound, in each frame's strongest
// few pitch classes.
double NoteShare(const std::vector<Chroma>& chroma) {
  double top = 0.0, all = 0.0;
  for (Chroma c : chroma) {
    for (double v : c) all += v;
    std::partial_sort(c.begin(), c.begin() + kChordTones, c.end(), std::greater<>());
    for (std::size_t i = 0; i < kChordTones; ++i) top += c[i];
  }
  return all > 0.0 ? top / all : 0.0;
}

// Whether each of `spans` even spans holds at least a share of the
// energy of the loudest.
bool EvenLevels(const std::vector<Chroma>& chroma, double loopFrames, int spans) {
  std::vector<double> energy(static_cast<std::size_t>(spans), 0.0);
  for (std::size_t f = 0; f < chroma.size(); ++f) {
    const auto span = static_cast<std::size_t>(
        std::min<double>(spans - 1, std::floor(static_cast<double>(f) * spans / loopFrames)));
    double sum = 0.0;
    for (double v : chroma[f]) sum += v;
    energy[span] += sum * sum;
  }
  const auto [least, most] = std::minmax_element(energy.begin(), energy.end());
  return *most > 0.0 && *least >= kMinSpanLevel * *most;
}

// How far the harmony over `span` frames after each frame lies from that
// over `span` before it (1 - cosine), the loop heard round.
std::vector<double> ChangeCurve(const std::vector<Chroma>& chroma, int span) {
  const auto n = static_cast<int>(chroma.size());
  std::vector<double> out(chroma.size(), 0.0);
  auto sum = [&](int from) {
    Chroma s{};
    for (int i = from; i < from + span; ++i) {
      const Chroma& c = chroma[static_cast<std::size_t>(((i % n) + n) % n)];
      for (std::size_t p = 0; p < 12; ++p) s[p] += c[p];
    }
    return s;
  };
  for (int t = 0; t < n; ++t) {
    const Chroma before = sum(t - span), after = sum(t);
    double dot = 0.0, a = 0.0, b = 0.0;
    for (std::size_t p = 0; p < 12; ++p) {
      dot += before[p] * after[p];
      a += before[p] * before[p];
      b += after[p] * after[p];
    }
    if (a > 0.0 && b > 0.0) out[static_cast<std::size_t>(t)] = 1.0 - dot / std::sqrt(a * b);
  }
  return out;
}

// The largest change within `reach` frames of `at`, the loop heard round.
double Near(const std::vector<double>& curve, double at, int reach) {
  const auto n = static_cast<long>(curve.size());
  const long centre = std::lround(at);
  double best = 0.0;
  for (long i = centre - reach; i <= centre + reach; ++i)
    best = std::max(best, curve[static_cast<std::size_t>(((i % n) + n) % n)]);
  return best;
}

}  // namespace

bool HoldsNotes(const MonoAudio& sound) {
  return NoteShare(ChromaOf(sound)) >= kMinNoteShare;
}

Guess BeatsFromChordChanges(const MonoAudio& loop, double loopSeconds) {
  Guess guess;
  if (!(loop.rate > 0.0) || !(loopSeconds > 0.0)) return guess;
  const std::vector<Chroma> chroma = ChromaOf(loop);
  const double frameRate = loop.rate / kHop;
  const double loopFrames = loopSeconds * frameRate;
  if (chroma.size() < 8 || static_cast<double>(chroma.size()) + 8.0 < loopFrames * 0.9)
    return guess;
  if (NoteShare(chroma) < kMinNoteShare) return guess;
  auto frames = [&](double seconds) {
    return std::max(1, static_cast<int>(std::lround(seconds * frameRate)));
  };
  const std::vector<double> slow = ChangeCurve(chroma, frames(kSlowSpanSeconds));
  const std::vector<double> quick = ChangeCurve(chroma, frames(kQuickSpanSeconds));
  const int reach = frames(kReachSeconds);

  // Even spans, the first starting with the loop: the count whose span
  // lines stand most above their halfway points.
  int bestSpans = 0;
  double bestDifference = 0.0, bestOn = 0.0, bestMid = 0.0;
  for (int spans = 2; loopSeconds / spans >= kShortestSpanSeconds; spans *= 2) {
    const double span = loopFrames / spans;
    const std::vector<double>& curve = loopSeconds / spans < kQuickBelowSeconds ? quick : slow;
    double on = 0.0, mid = 0.0;
    for (int k = 0; k < spans; ++k) {
      on += Near(curve, k * span, reach);
      mid += Near(curve, (k + 0.5) * span, reach);
    }
    on /= spans, mid /= spans;
    if (on - mid > bestDifference)
      bestDifference = on - mid, bestSpans = spans, bestOn = on, bestMid = mid;
  }
  if (bestSpans == 0 || bestOn < kMinChange || bestOn < kContrast * bestMid ||
      !EvenLevels(chroma, loopFrames, bestSpans))
    return guess;

  // The beats a span holds: a bar, half a bar, a beat or two bars mostly
  // (a lead's notes: half a beat), at a tempo loops have.
  struct Level {
    int beats;
    double score;
  };
  std::vector<Level> levels;
  for (const auto& [perSpan, likelihood] :
       {std::pair{8.0, 0.8}, {4.0, 1.0}, {2.0, 0.9}, {1.0, 0.6}, {0.5, 0.5}}) {
    const double exact = bestSpans * perSpan;
    const auto beats = static_cast<int>(std::lround(exact));
    if (std::abs(exact - beats) > 1e-9 || beats < 2) continue;
    const double bpm = beats * 60.0 / loopSeconds;
    const double score = likelihood * TempoPrior(bpm) * CountPrior(beats);
    if (bpm < 55.0 || bpm > 215.0 || !(score > 0.0)) continue;
    levels.push_back({beats, score});
  }
  if (levels.empty()) return guess;
  std::sort(levels.begin(), levels.end(),
            [](const Level& a, const Level& b) { return a.score > b.score; });
  guess.value = levels.front().beats;
  if (levels.size() > 1) guess.runnerUp = levels[1].beats;
  const double ratio = levels.size() > 1 ? levels.front().score / levels[1].score : 4.0;
  guess.confidence =
      std::clamp(std::log(ratio) / std::log(kSureLevelRatio) * kSureConfidence, 0.0, 1.0);
  guess.levelOpen = true;
  return guess;
}

}  // namespace analysis
