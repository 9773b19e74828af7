// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/LoopBeats.h"

#include "analysis/DrumPattern.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace analysis {

namespace {

// Tempos a pulse may have at all; loops live mostly from 70 to 180 BPM and
// most of them near 90-140.
constexpr double kMinBpm = 55.0;
constexpr double kMaxBpm = 215.0;
constexpr double kPriorCentreBpm = 110.0;
constexpr double kPriorOctaves = 0.6;  // spread of the tempo prior, in octaves
constexpr double kSoftLowBpm = 72.0;   // below and above these the prior falls fast
constexpr double kSoftHighBpm = 182.0;
constexpr double kUsualNamedLowBpm = 60.0;  // slow loops are named as slow as this
// How much a denser grid is favoured for landing on more onsets: a grid of
// twice the beats scores 2^(1 - kDensity) times its mean per beat.
constexpr double kDensity = 0.8;
// Weight of the kick-and-snare pattern of a beat level.
constexpr double kBackbeatWeight = 0.45;
// A kick-and-snare pattern this far reversed at a count says it counts
// eighths; beats are no slower than this.
constexpr double kEighthsOnTheBeats = 0.4;
constexpr double kSlowestBeatBpm = 65.0;
// A grid must land on onsets this many times stronger than a random spot.
constexpr double kMinAlignment = 1.8;
constexpr double kGoodAlignment = 4.5;
// Of the onsets, this share must fall on the grid's sixteenths (or triplet
// eighths): a loop's do, speech's and noise's do not.
constexpr double kMinCoverage = 0.6;
constexpr double kMinSilentEndCoverage = 0.9;
// A sound that plays on to its end (a loop cut at its length) may miss one
// of those lines by a little, its notes soft or bound legato: its count is
// then a guess, never sure.
constexpr double kFaintAlignment = 1.45;
constexpr double kFaintCoverage = 0.45;
constexpr double kFaintConfidence = 0.3;
// Below both lines, onsets still this near a grid hint at a count.
constexpr double kHintAlignment = 1.25;
constexpr double kHintCoverage = 0.4;
constexpr double kHintConfidence = 0.15;
// An onset this close to a sixteenth is on it (swung hats drift off a little).
constexpr double kCoverageReachSeconds = 0.02;
constexpr double kPeakShare = 0.15;
// A count this many times likelier than its double and half is sure.
constexpr double kSureOctaveRatio = 2.4;
constexpr std::size_t kRescored = 6;
constexpr double kTripletShare = 0.65;  // onsets counted: at least this share of the largest
// A second onset at least this share of the largest, or it is one event.
constexpr double kSecondEventShare = 0.25;
// Or this many more at this share of it, which then only hint at a count.
constexpr int kSmallerEvents = 3;
constexpr double kSmallerEventShare = 0.1;
constexpr double kReachSeconds = 0.012;  // an onset may be this far off the grid
// A loop trimmed a little long or short still holds its beats.
constexpr double kTrims[] = {0.0, -0.01, 0.01, -0.02, 0.02};
// A tempo whose three-halves or two-thirds scores this share of it is not sure.
constexpr double kThreeTwoShare = 0.5;
constexpr double kThreeTwoConfidence = 0.45;
constexpr double kTrackSeconds = 12.0;
// Below this strength between the beats (over the baseline), nothing sounds there.
constexpr double kMinOffBeats = 1.0;
constexpr double kClearBackbeat = 0.3;
constexpr double kOnlyOnBeats = 0.4;  // how much of a track its tempo is heard from
// Onsets at least this strong (over the baseline) on the odd sixteenths and
// thirty-seconds of a beat make a steady layer at eight to the beat; a beat
// so filled is likelier half a beat of twice the tempo, by this much.
constexpr double kSteadySixteenths = 1.5;
constexpr double kSteadyThirtySeconds = 1.0;
constexpr double kEightToTheBeat = 0.15;
// High-band onsets this strong on the off-beat eighths, and below the other
// on the odd sixteenths, divide a beat in two; such a beat is likelier by
// this much.
constexpr double kClearEighths = 2.0;
constexpr double kFaintSixteenths = 1.0;
constexpr double kTwoToTheBeat = 1.8;
// A two-step backbeat: both back beats of a bar within this share of each
// other, this many times what sounds on its third beat and nearly as strong
// as its first (whose kick has an attack up there too); the kick on its
// first beat (this many times the low band's mean) with at most this share
// of it on its third. Its half would hear a snare on every beat and a kick
// once a bar, no groove of that tempo: the half is less likely by this much.
constexpr double kTwoStepEvenBacks = 0.6;
constexpr double kTwoStepBackOverThird = 3.0;
constexpr double kTwoStepBackOverOne = 0.85;
constexpr double kTwoStepKick = 2.0;
constexpr double kTwoStepThirdKick = 0.3;
constexpr double kTwoStep = 4.0;
// A half-time groove heard at half its tempo is that much less likely.
constexpr double kHalfTimeAtHalf = 4.0;
// Beats accented every other one alike are likelier eighths, by this much.
constexpr double kAccentedEighths = 3.0;
// Between the beats of a count, less than this (over the baseline) is next
// to nothing: no hats there. Snares this clear on the back beats of a
// count (and on the down beats of its double) make a backbeat.
constexpr double kQuietBetween = 2.0;
constexpr double kSnaresOnTheBacks = 0.2;
// A count whose half is at least this fast is a tempo loops have too.
constexpr double kUsualHalfBpm = 68.0;

}  // namespace

double TempoPrior(double bpm) {
  const double octaves = std::log2(bpm / kPriorCentreBpm);
  double prior = std::exp(-0.5 * octaves * octaves / (kPriorOctaves * kPriorOctaves));
  if (bpm < kSoftLowBpm) prior *= std::pow(bpm / kSoftLowBpm, 4.0);
  if (bpm > kSoftHighBpm) prior *= std::pow(kSoftHighBpm / bpm, 6.0);
  return prior;
}

namespace {

bool PowerOfTwo(int n) {
  return n > 0 && (n & (n - 1)) == 0;
}

}  // namespace

double CountPrior(int beats) {
  if (beats % 4 == 0 && PowerOfTwo(beats / 4)) return 1.0;
  if (beats == 2) return 0.8;
  if (beats == 12 || beats == 24) return 0.7;
  if (beats % 4 == 0 && (beats / 4) % 2 == 1) return 0.6;
  if (beats == 3 || beats == 6) return 0.5;
  if (beats % 4 == 0) return 0.5;
  return 0.0;
}

double OctaveConfidence(double ratio) {
  return std::clamp(std::log(ratio) / std::log(kSureOctaveRatio) * 0.5, 0.0, 1.0);
}

bool PulseTempo(double bpm) {
  return bpm >= kMinBpm && bpm <= kMaxBpm;
}

namespace {

// The largest value within reach of each frame.
std::vector<float> Reach(const std::vector<float>& curve, int reach, bool wrap) {
  const auto n = static_cast<int>(curve.size());
  std::vector<float> out(curve.size(), 0.0f);
  for (int i = 0; i < n; ++i) {
    float best = 0.0f;
    for (int d = -reach; d <= reach; ++d) {
      int j = i + d;
      if (wrap) {
        j = (j % n + n) % n;
      } else if (j < 0 || j >= n) {
        continue;
      }
      best = std::max(best, curve[static_cast<std::size_t>(j)]);
    }
    out[static_cast<std::size_t>(i)] = best;
  }
  return out;
}

struct Curves {
  std::vector<float> all, low, high;
  double baseline = 0.0;      // mean of `all`
  double highBaseline = 0.0;  // mean of `high`
  bool wrap = false;
};

Curves Prepare(const Novelty& novelty, std::size_t frames, bool wrap) {
  const int reach = std::max(1, static_cast<int>(std::lround(kReachSeconds * novelty.frameRate)));
  auto cut = [&](const std::vector<float>& v) {
    return std::vector<float>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(frames));
  };
  Curves c;
  c.wrap = wrap;
  c.all = Reach(cut(novelty.combined), reach, wrap);
  c.low = Reach(cut(novelty.low), reach, wrap);
  c.high = Reach(cut(novelty.high), reach, wrap);
  c.baseline = std::accumulate(c.all.begin(), c.all.end(), 0.0) / static_cast<double>(c.all.size());
  c.highBaseline =
      std::accumulate(c.high.begin(), c.high.end(), 0.0) / static_cast<double>(c.high.size());
  return c;
}

struct GridFit {
  double phase = 0.0;
  double alignment = 0.0;  // mean onset strength on the grid over the baseline
  double backbeat = 0.0;   // -2..2: kicks on the down beats, snares on the back beats
  double snares = 0.0;     // -1..1: its high band's part, the back beats over the down beats
};

// The grid of `period` frames at its best phase.
GridFit FitGrid(const Curves& c, double period) {
  const auto n = static_cast<double>(c.all.size());
  const auto size = static_cast<long>(c.all.size());
  auto index = [&](double at) -> long {
    long i = std::lround(at);
    if (c.wrap) return (i % size + size) % size;
    return i;
  };
  GridFit best;
  double bestSum = -1.0, bestPhase = 0.0;
  int bestCount = 0;
  const double half = period / 2.0;
  for (double phase = -std::floor(half); phase < half; phase += 1.0) {
    double sum = 0.0;
    int count = 0;
    for (double at = phase; at < n - 0.5; at += period) {
      const long i = index(at);
      if (i < 0 || i >= size) continue;
      sum += c.all[static_cast<std::size_t>(i)];
      ++count;
    }
    if (count >= 2 && sum / count > (bestCount ? bestSum / bestCount : -1.0)) {
      bestSum = sum, bestCount = count, bestPhase = phase;
    }
  }
  if (bestCount < 2 || !(c.baseline > 0.0)) return best;
  best.phase = bestPhase;
  best.alignment = bestSum / bestCount / c.baseline;
  // Beats counted from the grid's first: 0 and 2 are down beats, 1 and 3 back beats.
  double lowDown = 0, lowBack = 0, highDown = 0, highBack = 0;
  int k = 0;
  for (double at = bestPhase; at < n - 0.5; at += period, ++k) {
    const long i = index(at);
    if (i < 0 || i >= size) continue;
    const auto u = static_cast<std::size_t>(i);
    (k % 2 ? lowBack : lowDown) += c.low[u];
    (k % 2 ? highBack : highDown) += c.high[u];
  }
  constexpr double kTiny = 1e-9;
  best.snares = (highBack - highDown) / (highBack + highDown + kTiny);
  best.backbeat = best.snares + 0.5 * (lowDown - lowBack) / (lowDown + lowBack + kTiny);
  return best;
}

// The onsets: local maxima of the curve of at least a share of the largest,
// as (frame, strength).
struct Onset {
  double at;
  double strength;
};
std::vector<Onset> OnsetsOf(const std::vector<float>& curve) {
  std::vector<Onset> onsets;
  if (curve.size() < 3) return onsets;
  const float largest = *std::max_element(curve.begin(), curve.end());
  if (!(largest > 0.0f)) return onsets;
  for (std::size_t i = 1; i + 1 < curve.size(); ++i) {
    if (curve[i] >= kPeakShare * largest && curve[i] > curve[i - 1] && curve[i] >= curve[i + 1])
      onsets.push_back({static_cast<double>(i), curve[i]});
  }
  return onsets;
}

// The share of the onsets' strength that lies on the grid's sixteenths or
// triplet eighths.
double Coverage(const std::vector<Onset>& onsets, double period, double phase, double reach) {
  double on = 0.0, all = 0.0;
  for (const Onset& o : onsets) {
    all += o.strength;
    for (int division : {4, 3}) {
      const double step = period / division;
      const double offset = std::fmod(std::fmod(o.at - phase, step) + step, step);
      if (std::min(offset, step - offset) <= reach) {
        on += o.strength;
        break;
      }
    }
  }
  return all > 0.0 ? on / all : 0.0;
}

// A curve's largest onset, and which frames lie away from it (round the
// loop's wrap too): where any other event must be.
struct LargestOnset {
  float value = 0.0f;
  std::ptrdiff_t at = 0;
  std::ptrdiff_t gap = 0;
  std::ptrdiff_t frames = 0;

  LargestOnset(const std::vector<float>& curve, double frameRate)
      : gap(static_cast<std::ptrdiff_t>(std::lround(0.08 * frameRate))),
        frames(static_cast<std::ptrdiff_t>(curve.size())) {
    const auto largest = std::max_element(curve.begin(), curve.end());
    if (largest != curve.end()) value = *largest, at = largest - curve.begin();
  }
  [[nodiscard]] bool AwayFrom(std::size_t i) const {
    const auto d = std::abs(static_cast<std::ptrdiff_t>(i) - at);
    return d > gap && frames - d > gap;
  }
};

// One more than one: a single decaying event (a one-shot, a held note) has
// a single onset that stands out.
bool MoreThanOneEvent(const std::vector<float>& curve, double frameRate) {
  if (curve.size() < 3) return false;
  const LargestOnset largest(curve, frameRate);
  float second = 0.0f;
  for (std::size_t i = 0; i < curve.size(); ++i) {
    if (largest.AwayFrom(i)) second = std::max(second, curve[i]);
  }
  return largest.value > 0.0f && second >= kSecondEventShare * largest.value;
}

// Whether beyond its largest onset (and away from it) a curve holds at
// least a few more of a smaller share of it: a loop's notes under a first
// one struck loud out of its quiet tail, where a held note has only its
// ring.
bool SeveralSmallerEvents(const std::vector<float>& curve, double frameRate) {
  if (curve.size() < 3) return false;
  const LargestOnset largest(curve, frameRate);
  if (!(largest.value > 0.0f)) return false;
  int events = 0;
  for (std::size_t i = 1; i + 1 < curve.size(); ++i) {
    if (largest.AwayFrom(i) && curve[i] >= kSmallerEventShare * largest.value &&
        curve[i] > curve[i - 1] && curve[i] >= curve[i + 1])
      ++events;
  }
  return events >= kSmallerEvents;
}

// How strongly the onsets fall between the beats of a grid (halfway, or
// swung to two thirds), over the baseline.
double OffBeats(const Curves& c, double period, double phase) {
  const auto size = static_cast<long>(c.all.size());
  double strongest = 0.0;
  for (double share : {0.5, 2.0 / 3.0}) {
    double sum = 0.0;
    int count = 0;
    for (double at = phase + period * share; at < static_cast<double>(size) - 0.5; at += period) {
      long i = std::lround(at);
      if (c.wrap) i = (i % size + size) % size;
      if (i < 0 || i >= size) continue;
      sum += c.all[static_cast<std::size_t>(i)];
      ++count;
    }
    if (count > 0 && c.baseline > 0.0) strongest = std::max(strongest, sum / count / c.baseline);
  }
  return strongest;
}

// The mean strength of `curve`, over its mean `baseline`, at the odd
// multiples of a beat's `division`-th: at its off-beat eighths for 2, its
// odd sixteenths for 4.
double Subdivision(const std::vector<float>& curve, double baseline, bool wrap, double period,
                   double phase, int division) {
  const auto size = static_cast<long>(curve.size());
  const double step = period / division;
  double sum = 0.0;
  int count = 0;
  for (double at = phase + step; at < static_cast<double>(size) - 0.5; at += 2.0 * step) {
    long i = std::lround(at);
    if (wrap) i = (i % size + size) % size;
    if (i < 0 || i >= size) continue;
    sum += curve[static_cast<std::size_t>(i)];
    ++count;
  }
  return count > 0 && baseline > 0.0 ? sum / count / baseline : 0.0;
}

// Whether a steady layer runs at eight to a beat of `period`: onsets on the
// odd sixteenths and on the odd thirty-seconds too. Beats hold at most four
// steady notes (sixteenths); a layer twice as fast is the sixteenths of a
// beat twice as fast (trap hats, quick arpeggios).
bool EightToTheBeat(const Curves& c, double period, double phase) {
  return Subdivision(c.all, c.baseline, c.wrap, period, phase, 4) >= kSteadySixteenths &&
         Subdivision(c.all, c.baseline, c.wrap, period, phase, 8) >= kSteadyThirtySeconds;
}

// Whether hats or the attacks of notes split each beat of `period` in two:
// clearly on the off-beat eighths, hardly on the sixteenths. A beat is most
// often so divided; the same hits are sixteenths of half the tempo, or
// beats of twice it, less often.
bool TwoToTheBeat(const Curves& c, double period, double phase) {
  return Subdivision(c.high, c.highBaseline, c.wrap, period, phase, 2) >= kClearEighths &&
         Subdivision(c.high, c.highBaseline, c.wrap, period, phase, 4) < kFaintSixteenths;
}

// Whether bars of four beats of `period` hold a two-step backbeat (drum and
// bass, some breaks): snares on beats two and four alike, the kick on one
// and not on three. The bar starts at the beat where the kick is strongest.
bool TwoStepBackbeat(const Curves& c, double period, double phase) {
  const auto size = static_cast<long>(c.all.size());
  std::array<double, 4> high{}, low{};
  std::array<int, 4> count{};
  int k = 0;
  for (double at = phase; at < static_cast<double>(size) - 0.5; at += period, ++k) {
    long i = std::lround(at);
    if (c.wrap) i = (i % size + size) % size;
    if (i < 0 || i >= size) continue;
    const auto u = static_cast<std::size_t>(i);
    high[static_cast<std::size_t>(k % 4)] += c.high[u];
    low[static_cast<std::size_t>(k % 4)] += c.low[u];
    ++count[static_cast<std::size_t>(k % 4)];
  }
  if (k < 4) return false;
  const double lowMean =
      std::accumulate(c.low.begin(), c.low.end(), 0.0) / static_cast<double>(c.low.size());
  if (!(lowMean > 0.0)) return false;
  for (std::size_t b = 0; b < 4; ++b) {
    if (count[b] == 0) return false;
    high[b] /= count[b];
    low[b] /= count[b];
  }
  const auto one = static_cast<std::size_t>(std::max_element(low.begin(), low.end()) - low.begin());
  auto beat = [&](const std::array<double, 4>& v, std::size_t n) { return v[(one + n) % 4]; };
  const double backs = std::min(beat(high, 1), beat(high, 3));
  return backs >= kTwoStepEvenBacks * std::max(beat(high, 1), beat(high, 3)) &&
         backs >= kTwoStepBackOverThird * beat(high, 2) &&
         backs >= kTwoStepBackOverOne * beat(high, 0) && beat(low, 0) >= kTwoStepKick * lowMean &&
         beat(low, 2) <= kTwoStepThirdKick * beat(low, 0);
}

// Whether a grid's beats leave their level open when nothing sounds between
// them: only snares on the back beats claim a level. Low notes on the down
// beats do not: a bass note under each chord falls on strong beats at the
// count and at its double alike.
bool LevelOpenBeats(const GridFit& fit) {
  return std::abs(fit.backbeat) < kClearBackbeat || fit.snares < kClearBackbeat;
}

double Confidence(double best, double next, double alignment) {
  if (!(best > 0.0)) return 0.0;
  const double margin = 1.0 - next / best;
  const double strength =
      std::clamp((alignment - kMinAlignment) / (kGoodAlignment - kMinAlignment), 0.0, 1.0);
  return std::clamp(margin * (0.5 + 0.5 * strength) * 2.0, 0.0, 1.0);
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

std::optional<double> FittingTempo(double seconds, double bpm, bool marked) {
  // Only at a count a loop has (or a one-beat chop): "drum loop 62" is no
  // tempo of a loop of 7 beats.
  for (double level : {1.0, 2.0, 0.5}) {
    const std::optional<int> beats = BeatsForTempo(seconds, bpm * level);
    if (!beats) continue;
    if (marked ? (*beats == 1 || CountPrior(*beats) > 0.0) : CountPrior(*beats) >= 1.0)
      return bpm * level;
  }
  return std::nullopt;
}

bool UsualLoopTempo(double bpm) {
  // Slow loops (lo-fi, ambient) are named at 60 and up as they are.
  return bpm >= kUsualNamedLowBpm && bpm <= kSoftHighBpm;
}

bool AtItsOwnLevel(double bpm) {
  return !UsualLoopTempo(bpm * 2.0) && !UsualLoopTempo(bpm / 2.0);
}

Guess BeatsFromNovelty(const Novelty& novelty, double loopSeconds, const std::vector<int>& only,
                       bool endsInSilence) {
  Guess guess;
  const std::size_t n = novelty.Size();
  if (n < 8 || !(loopSeconds > 0.0)) return guess;
  const double loopFrames = loopSeconds * novelty.frameRate;
  const bool whole = static_cast<double>(n) + 2.0 >= loopFrames;
  const std::size_t frames =
      whole ? std::min(n, static_cast<std::size_t>(std::lround(loopFrames))) : n;
  // A first note far above the rest may still start a loop, in a sound
  // that plays on to its end: its count is a hint at most.
  const bool oneStandsOut = !MoreThanOneEvent(novelty.combined, novelty.frameRate);
  if (oneStandsOut && !(only.empty() && whole && !endsInSilence &&
                        SeveralSmallerEvents(novelty.combined, novelty.frameRate)))
    return guess;
  const Curves curves = Prepare(novelty, frames, whole);
  if (!(curves.baseline > 0.0)) return guess;

  struct Scored {
    int beats;
    double score;
    double alignment;
    double period;
    double phase;
    double coverage = 0.0;
    bool stretched = false;
    double backbeat = 0.0;
  };
  std::vector<Scored> scored;
  const std::vector<float> low(novelty.low.begin(),
                               novelty.low.begin() + static_cast<std::ptrdiff_t>(frames));
  const std::vector<float> high(novelty.high.begin(),
                                novelty.high.begin() + static_cast<std::ptrdiff_t>(frames));
  const double reach = kCoverageReachSeconds * novelty.frameRate;
  const int first = std::max(2, static_cast<int>(std::ceil(loopSeconds * kMinBpm / 60.0)));
  const int last = static_cast<int>(std::floor(loopSeconds * kMaxBpm / 60.0));
  for (int beats = first; beats <= last; ++beats) {
    const bool listed = std::find(only.begin(), only.end(), beats) != only.end();
    if (!only.empty() && !listed) continue;
    // A name's own count is one loops have, whatever its shape; its half
    // and double are only as usual as such counts are.
    const double countPrior = listed && beats == only.front() ? 1.0 : CountPrior(beats);
    if (countPrior <= 0.0) continue;
    GridFit fit;
    double period = loopFrames / beats;
    bool stretched = false;
    for (double trim : kTrims) {
      const GridFit f = FitGrid(curves, loopFrames / beats * (1.0 + trim));
      // A trimmed grid must be clearly better to count.
      if (f.alignment > fit.alignment * (trim == 0.0 ? 1.0 : 1.15)) {
        fit = f;
        period = loopFrames / beats * (1.0 + trim);
        stretched = trim != 0.0;
      }
    }
    const double bpm = beats * 60.0 / loopSeconds;
    double score = fit.alignment * std::pow(beats, 1.0 - kDensity) * TempoPrior(bpm) * countPrior;
    if (beats % 2 == 0 && beats >= 4) score *= std::exp(kBackbeatWeight * fit.backbeat);
    if (beats % 2 == 0 &&
        HalfTimeHeardAtHalf({low, whole}, {high, whole}, period, fit.phase, reach, fit.backbeat))
      score /= kHalfTimeAtHalf;
    if (EightToTheBeat(curves, period, fit.phase)) score *= kEightToTheBeat;
    // Only among the tempos loops mostly have: outside them the prior decides.
    // Nor for half a bar: its beats split in two are the beats of a whole
    // bar at twice the tempo, the length loops are cut to.
    const bool halfBar = beats % 4 != 0 && (beats * 2) % 4 == 0;
    if (!halfBar && bpm >= kSoftLowBpm && bpm <= kSoftHighBpm &&
        TwoToTheBeat(curves, period, fit.phase))
      score *= kTwoToTheBeat;
    scored.push_back(
        {beats, score, fit.alignment, period, fit.phase, 0.0, stretched, fit.backbeat});
  }
  if (scored.empty()) return guess;
  // A two-step heard at a count makes its half, a snare on every beat and a
  // kick once a bar, unlikely (its double it leaves alone).
  for (const Scored& s : scored) {
    if (s.beats % 4 != 0 || !TwoStepBackbeat(curves, s.period, s.phase)) continue;
    for (Scored& half : scored) {
      if (half.beats * 2 == s.beats) half.score /= kTwoStep;
    }
  }
  // Clear snares on the down beats of a count are its grid's eighths (pitch
  // changes or low notes on the beats): the count is twice the pulse, and
  // its double, of the same eighths, more so. Not for a grid slower than a
  // beat: its down beats are bar lines, where notes change anyway.
  for (const Scored& s : scored) {
    if (s.beats % 2 != 0 || s.beats < 4 || !(s.backbeat < -kEighthsOnTheBeats) ||
        s.beats * 60.0 / loopSeconds < kSlowestBeatBpm)
      continue;
    for (Scored& twice : scored) {
      if (twice.beats == s.beats * 2) twice.score *= std::exp(kBackbeatWeight * s.backbeat);
    }
  }
  // Beats accented every other one alike are the eighths of the half.
  const Bands bands{{curves.all, whole}, {curves.low, whole}, {curves.high, whole}};
  for (Scored& s : scored) {
    for (const Scored& half : scored) {
      if (half.beats * 2 == s.beats && AccentedEveryOther(bands, s.period, s.phase, s.backbeat,
                                                          half.period, half.phase, half.backbeat))
        s.score /= kAccentedEighths;
    }
  }
  auto byScore = [](const Scored& a, const Scored& b) { return a.score > b.score; };
  std::sort(scored.begin(), scored.end(), byScore);
  // The strongest few also by how many of the onsets fall on their
  // sixteenths: a grid three sixteenths apart lands on loud hits too, but
  // leaves the rest of the groove off its grid.
  const std::vector<Onset> onsets = OnsetsOf(novelty.combined);
  std::vector<double> coverages;
  for (std::size_t i = 0; i < std::min<std::size_t>(kRescored, scored.size()); ++i) {
    const double c = Coverage(onsets, scored[i].period, scored[i].phase, reach);
    scored[i].score *= c * c;
    scored[i].coverage = c;
  }
  std::sort(
      scored.begin(),
      scored.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(kRescored, scored.size())),
      byScore);
  const Scored& best = scored.front();
  const double coverage = best.coverage;
  const bool clear = best.alignment >= kMinAlignment && coverage >= kMinCoverage;
  const bool faint = !clear && only.empty() && whole && !endsInSilence &&
                     best.alignment >= kFaintAlignment && coverage >= kFaintCoverage &&
                     (best.alignment >= kMinAlignment || coverage >= kMinCoverage);
  const bool hint = ((!clear && !faint) || oneStandsOut) && only.empty() && whole &&
                    !endsInSilence && best.alignment >= kHintAlignment && coverage >= kHintCoverage;
  if (!clear && !faint && !hint) return guess;
  if (endsInSilence && !RecursAsALoop({curves.all, curves.wrap}, {curves.high, curves.wrap},
                                      best.period, coverage >= kMinSilentEndCoverage))
    return guess;
  guess.value = best.beats;
  guess.stretched = best.stretched;
  guess.faint = faint && !hint;
  const double next = scored.size() > 1 ? scored[1].score : 0.0;
  if (scored.size() > 1) guess.runnerUp = scored[1].beats;
  guess.confidence = Confidence(best.score, next, best.alignment);
  // Twice or half the count is the usual doubt: how far the best stands
  // above its octave neighbours decides how sure it is.
  double octave = 0.0;
  for (const Scored& s : scored) {
    if (s.beats == best.beats * 2 || s.beats * 2 == best.beats) {
      if (s.score > octave) octave = s.score, guess.runnerUp = s.beats;
    }
  }
  if (octave > 0.0)
    guess.confidence = std::min(guess.confidence, OctaveConfidence(best.score / octave));
  {
    const Scored* other = nullptr;
    for (const Scored& s : scored)
      if (s.beats != best.beats && s.beats != best.beats * 2 && s.beats * 2 != best.beats &&
          (!other || s.score > other->score))
        other = &s;
    guess.overOtherCounts = Confidence(best.score, other ? other->score : 0.0, best.alignment);
    if (other) guess.otherCount = other->beats;
  }
  // Loops are mostly whole bars in a power of two: any other count must
  // stand as clearly above the best of those as above its own half or double.
  if (only.empty() && CountPrior(best.beats) < 1.0) {
    const Scored* usual = nullptr;
    for (const Scored& s : scored)
      if (CountPrior(s.beats) >= 1.0 && (!usual || s.score > usual->score)) usual = &s;
    if (usual && OctaveConfidence(best.score / usual->score) < guess.confidence) {
      guess.confidence = OctaveConfidence(best.score / usual->score);
      guess.runnerUp = usual->beats;
    }
  }
  // Sound only on the beats, nothing between them and no kick-and-snare
  // pattern: the same hits are half notes at twice the tempo as well, and
  // only the tempo's likelihood chooses.
  bool hasDouble = false;
  for (const Scored& s : scored) hasDouble = hasDouble || s.beats == best.beats * 2;
  const GridFit bestFit = FitGrid(curves, best.period);
  const bool bestLevelOpen = LevelOpenBeats(bestFit);
  if (hasDouble && OffBeats(curves, best.period, best.phase) < kMinOffBeats && bestLevelOpen) {
    guess.confidence = std::min(guess.confidence, kOnlyOnBeats);
    guess.levelOpen = true;
    guess.runnerUp = best.beats * 2;
  }
  // Steady hits with no kick-and-snare pattern and nothing accented at the
  // count or its half: both are tempos loops have.
  if (best.beats % 2 == 0 && best.beats * 30.0 / loopSeconds >= kUsualHalfBpm) {
    for (const Scored& half : scored) {
      if (half.beats * 2 == best.beats && bestLevelOpen &&
          LevelOpenBeats(FitGrid(curves, half.period)) &&
          SteadyAtBothLevels(bands, best.period, best.phase, half.period, half.phase))
        guess.steadyHalf = half.beats;
    }
  }
  if (bestFit.snares >= kSnaresOnTheBacks) {
    for (const Scored& s : scored) {
      if (s.beats == best.beats * 2 && s.backbeat <= -kSnaresOnTheBacks &&
          OffBeats(curves, s.period, s.phase) < kQuietBetween)
        guess.backbeatInEighths = true;
    }
  }
  if (faint) {
    guess.confidence = std::min(guess.confidence, kFaintConfidence);
    guess.overOtherCounts = std::min(guess.overOtherCounts, kFaintConfidence);
  }
  if (hint) {
    guess.hint = true;
    guess.confidence = std::min(guess.confidence, kHintConfidence);
    guess.overOtherCounts = std::min(guess.overOtherCounts, kHintConfidence);
  }
  guess.backbeat = !bestLevelOpen;
  guess.recurs =
      endsInSilence || RecursAsALoop({curves.all, curves.wrap}, {curves.high, curves.wrap},
                                     best.period, coverage >= kMinSilentEndCoverage);
  return guess;
}

TempoGuess TempoFromNovelty(const Novelty& novelty, bool track) {
  TempoGuess guess;
  const std::size_t frames =
      std::min(novelty.Size(), static_cast<std::size_t>(kTrackSeconds * novelty.frameRate));
  if (frames < 8) return guess;
  if (!MoreThanOneEvent(novelty.combined, novelty.frameRate)) return guess;
  const Curves curves = Prepare(novelty, frames, false);
  if (!(curves.baseline > 0.0)) return guess;
  const double fps = novelty.frameRate;
  const double reach = kCoverageReachSeconds * fps;
  // A track's kick-and-snare and accents weigh as a loop's do.
  const std::vector<float> low(novelty.low.begin(),
                               novelty.low.begin() + static_cast<std::ptrdiff_t>(frames));
  const std::vector<float> high(novelty.high.begin(),
                                novelty.high.begin() + static_cast<std::ptrdiff_t>(frames));
  const Bands bands{{curves.all, false}, {curves.low, false}, {curves.high, false}};
  auto drums = [&](double period, const GridFit& fit, const GridFit& half) {
    double weight = 1.0;
    if (!track) return weight;
    if (HalfTimeHeardAtHalf({low, false}, {high, false}, period, fit.phase, reach, fit.backbeat))
      weight /= kHalfTimeAtHalf;
    if (AccentedEveryOther(bands, period, fit.phase, fit.backbeat, 2.0 * period, half.phase,
                           half.backbeat))
      weight /= kAccentedEighths;
    return weight;
  };
  auto score = [&](double bpm, double* alignment) {
    const GridFit fit = FitGrid(curves, 60.0 * fps / bpm);
    if (alignment) *alignment = fit.alignment;
    // A track's beats group in twos: a pulse whose half is heard too is
    // likelier than one that stands alone (a pulse of three sixteenths).
    const GridFit half = FitGrid(curves, 120.0 * fps / bpm);
    const double support = fit.alignment > 0.0
                               ? std::clamp(std::pow(half.alignment / fit.alignment, 0.5), 0.7, 1.1)
                               : 1.0;
    const double steady =
        EightToTheBeat(curves, 60.0 * fps / bpm, fit.phase) ? kEightToTheBeat : 1.0;
    return fit.alignment * std::pow(bpm / 60.0, 1.0 - kDensity) * TempoPrior(bpm) *
           std::exp(kBackbeatWeight * fit.backbeat) * support * steady *
           drums(60.0 * fps / bpm, fit, half);
  };
  // Coarse, then fine around the best few.
  struct Scored {
    double bpm, score, alignment;
  };
  std::vector<Scored> coarse;
  for (double bpm = 60.0; bpm <= 200.0; bpm += 0.5) {
    double alignment = 0.0;
    const double s = score(bpm, &alignment);
    coarse.push_back({bpm, s, alignment});
  }
  auto byScore = [](const Scored& a, const Scored& b) { return a.score > b.score; };
  std::sort(coarse.begin(), coarse.end(), byScore);
  const std::vector<Onset> onsets = OnsetsOf(std::vector<float>(
      novelty.combined.begin(), novelty.combined.begin() + static_cast<std::ptrdiff_t>(frames)));
  // The strongest few, each once (not its neighbours a half BPM off), by
  // how many onsets fall on their sixteenths too.
  std::vector<Scored> distinct;
  for (const Scored& c : coarse) {
    if (distinct.size() >= kRescored) break;
    if (std::any_of(distinct.begin(), distinct.end(),
                    [&](const Scored& d) { return std::abs(d.bpm - c.bpm) < 0.02 * d.bpm; }))
      continue;
    distinct.push_back(c);
  }
  for (Scored& d : distinct) {
    const double period = 60.0 * fps / d.bpm;
    const double c = Coverage(onsets, period, FitGrid(curves, period).phase, reach);
    d.score *= c * c;
  }
  std::sort(distinct.begin(), distinct.end(), byScore);
  // A pulse of three eighths, two thirds of the tempo, is a syncopation
  // over the beat, not the beat: of the two, the faster is taken when it
  // scores nearly as well.
  for (std::size_t i = 1; i < distinct.size(); ++i) {
    if (std::abs(distinct[i].bpm / distinct[0].bpm - 1.5) < 0.02 &&
        distinct[i].score >= kTripletShare * distinct[0].score) {
      std::swap(distinct[0], distinct[i]);
      break;
    }
  }
  coarse = distinct;
  Scored best = coarse.front();
  double bestFine = -1.0;
  std::vector<double> plateau;
  for (double bpm = best.bpm - 0.6; bpm <= best.bpm + 0.6; bpm += 0.05) {
    double alignment = 0.0;
    const double s = score(bpm, &alignment);
    if (s > bestFine * 1.0001) {
      bestFine = s, plateau.assign(1, bpm);
      best.alignment = alignment;
    } else if (s >= bestFine * 0.9999) {
      plateau.push_back(bpm);
    }
  }
  best.bpm = std::accumulate(plateau.begin(), plateau.end(), 0.0) / plateau.size();
  if (best.alignment < kMinAlignment) return guess;
  {
    const double period = 60.0 * fps / best.bpm;
    if (Coverage(onsets, period, FitGrid(curves, period).phase, reach) < kMinCoverage) return guess;
  }
  // The runner-up: the best that is not the same tempo.
  for (const Scored& s : coarse) {
    if (std::abs(s.bpm - best.bpm) > 0.03 * best.bpm) {
      guess.runnerUp = s.bpm;
      guess.confidence = Confidence(best.score, s.score, best.alignment);
      break;
    }
  }
  // A pulse whose three-halves or two-thirds also explains the onsets nearly
  // as well may be a syncopation over the beat, or the beat under one.
  for (double ratio : {1.5, 1.0 / 1.5}) {
    const double other = best.bpm * ratio;
    if (other < 60.0 || other > 200.0) continue;
    double otherScore = 0.0;
    for (double bpm = other * 0.99; bpm <= other * 1.01; bpm += 0.1)
      otherScore = std::max(otherScore, score(bpm, nullptr));
    const double period = 60.0 * fps / other;
    const double c = Coverage(onsets, period, FitGrid(curves, period).phase, reach);
    otherScore *= c * c;
    if (otherScore >= kThreeTwoShare * best.score) {
      guess.confidence = std::min(guess.confidence, kThreeTwoConfidence);
      guess.runnerUp = std::round(other * 10.0) / 10.0;
    }
  }
  guess.bpm = std::round(best.bpm * 10.0) / 10.0;
  return guess;
}

}  // namespace analysis
