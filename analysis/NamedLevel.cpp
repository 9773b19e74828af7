// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/NamedLevel.h"

#include <algorithm>
#include <cmath>

#include "analysis/Analyze.h"
#include "analysis/LoopBeats.h"

namespace analysis {

namespace {

// A level this many times likelier than the next is sure, as for a count
// heard (see BeatsFromNovelty).
constexpr double kSureLevelRatio = 2.4;
// Tempos a pulse may have at all.
constexpr double kSlowestBpm = 55.0;
constexpr double kFastestBpm = 215.0;

double Likelihood(double seconds, int beats) {
  const double bpm = beats * 60.0 / seconds;
  if (bpm < kSlowestBpm || bpm > kFastestBpm) return 0.0;
  return TempoPrior(bpm) * CountPrior(beats);
}

}  // namespace

NamedLevel NamedLevelTrust(double seconds, int beats) {
  NamedLevel trust;
  if (!(seconds > 0.0) || beats <= 0) return trust;
  // The name's own count is a count loops have, whatever its shape.
  const double own = TempoPrior(beats * 60.0 / seconds);
  double other = 0.0;
  for (int level : {beats * 2, beats % 2 == 0 ? beats / 2 : 0}) {
    if (level < 2) continue;
    const double likelihood = Likelihood(seconds, level);
    if (likelihood > other) other = likelihood, trust.runnerUp = level;
  }
  if (!(other > 0.0)) return {};
  if (!(own > 0.0)) return {0.0, trust.runnerUp};
  trust.confidence =
      std::clamp(std::log(own / other) / std::log(kSureLevelRatio) * kSureConfidence, 0.0, 1.0);
  if (trust.confidence >= 1.0) trust.runnerUp.reset();
  return trust;
}

}  // namespace analysis
