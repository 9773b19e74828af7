// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/NamedLevel.h"

#include "analysis/LoopBeats.h"

namespace analysis {

namespace {

double Likelihood(double seconds, int beats) {
  const double bpm = beats * 60.0 / seconds;
  if (!PulseTempo(bpm)) return 0.0;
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
  // As sure as a count heard that stands so far above its half and double.
  trust.confidence = OctaveConfidence(own / other);
  if (trust.confidence >= 1.0) trust.runnerUp.reset();
  return trust;
}

}  // namespace analysis
