// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Vamp.h"

#include <array>
#include <cstddef>

namespace analysis {

namespace {

// The two chords fill nearly all the beats, each a fair share of them, and
// nearly every beat holds the chord of its stretch of the loop (a beat's
// smear at a change aside).
constexpr double kTwoChordsShare = 0.85;
constexpr double kEachShare = 0.3;
constexpr double kInPlaceShare = 0.85;
constexpr std::size_t kLeastBeats = 4;
// The loop's first beat counts half: a pad's swell or the last chord's
// tail wrapped onto it may blur it.
constexpr double kOpeningBeatWeight = 0.5;

double WeightOf(std::size_t beat) {
  return beat == 0 ? kOpeningBeatWeight : 1.0;
}

bool IsNote(int pitchClass) {
  return pitchClass >= 0 && pitchClass < 12;
}

}  // namespace

std::optional<VampTonic> VampTonicOf(const std::vector<BeatChord>& beats) {
  const std::size_t n = beats.size();
  if (n < kLeastBeats) return {};
  // By root: a melody note may tip a beat's triad to the other third.
  std::array<double, 12> time{}, minorThird{}, majorThird{};
  double all = 0.0;
  for (std::size_t b = 0; b < n; ++b) {
    all += WeightOf(b);
    if (!IsNote(beats[b].root)) continue;
    const auto root = static_cast<std::size_t>(beats[b].root);
    time[root] += WeightOf(b);
    minorThird[root] += WeightOf(b) * beats[b].minorThird;
    majorThird[root] += WeightOf(b) * beats[b].majorThird;
  }
  // The two roots held longest.
  int first = 0, second = 1;
  if (time[1] > time[0]) first = 1, second = 0;
  for (int r = 2; r < 12; ++r) {
    const double held = time[static_cast<std::size_t>(r)];
    if (held > time[static_cast<std::size_t>(first)]) {
      second = first, first = r;
    } else if (held > time[static_cast<std::size_t>(second)]) {
      second = r;
    }
  }
  const double firstTime = time[static_cast<std::size_t>(first)];
  const double secondTime = time[static_cast<std::size_t>(second)];
  if (!(firstTime + secondTime >= kTwoChordsShare * all) || !(secondTime >= kEachShare * all))
    return {};
  // The loop as equal stretches, each on one chord, the two taking turns:
  // halves, quarters or eighths. The first stretch's chord opens it.
  for (std::size_t stretches : {2u, 4u, 8u}) {
    if (n < stretches) break;
    std::array<int, 8> chordOf{};
    double inPlace = 0.0, counted = 0.0;
    for (std::size_t s = 0; s < stretches; ++s) {
      double a = 0.0, b = 0.0;
      for (std::size_t i = s * n / stretches; i < (s + 1) * n / stretches; ++i) {
        if (beats[i].root == first) a += WeightOf(i);
        if (beats[i].root == second) b += WeightOf(i);
      }
      chordOf[s] = a >= b ? first : second;
      inPlace += a >= b ? a : b;
      counted += a + b;
    }
    bool turns = true;
    for (std::size_t s = 1; s < stretches; ++s) turns = turns && chordOf[s] != chordOf[s - 1];
    if (!turns || inPlace < kInPlaceShare * counted) continue;
    const int opening = chordOf[0];
    const int other = opening == first ? second : first;
    // Its root in the bass through the opening stretch.
    double onRoot = 0.0, elsewhere = 0.0;
    for (std::size_t i = 0; i < n / stretches; ++i)
      (beats[i].bass == opening ? onRoot : elsewhere) += WeightOf(i);
    if (onRoot <= elsewhere) return {};
    const auto minor = [&](int root) {
      return minorThird[static_cast<std::size_t>(root)] >
             majorThird[static_cast<std::size_t>(root)];
    };
    const bool openingMinor = minor(opening), otherMinor = minor(other);
    const int apart = ((other - opening) % 12 + 12) % 12;
    // A fifth apart, the opening chord may be the other's dominant (V-I,
    // V-i) or its subdominant (IV-I, iv-i): either may be the tonic. Not so
    // for i-iv or i-V.
    const bool fifth = apart == 5 || apart == 7;
    const bool mayLeadToOther =
        (apart == 5 && !openingMinor) || (apart == 7 && openingMinor == otherMinor);
    if (fifth ? mayLeadToOther : openingMinor == otherMinor) return {};
    return VampTonic{opening, openingMinor, other};
  }
  return {};
}

}  // namespace analysis
