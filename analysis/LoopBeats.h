#pragma once
// The whole number of beats in a loop, from a tempo or from its onsets.

#include <optional>

#include "analysis/OnsetStrength.h"

namespace analysis {

// A tempo counts for a loop when it gives a whole number of beats within
// this share of the length.
inline constexpr double kBeatFitTolerance = 0.03;

// Beats of a loop of `seconds` at `bpm`: the whole numbers within the
// tolerance, whole bars of four first, then the nearest; nothing when none fits.
[[nodiscard]] std::optional<int> BeatsForTempo(double seconds, double bpm);

// Beats heard in a loop of `loopSeconds` whose onsets are `curve` (which may
// cover only its start): the fastest steady pulse that divides the loop into
// whole beats and lands on its strong onsets, whole bars first. Nothing for
// silence, noise, held tones or a loop too short to hold two beats.
[[nodiscard]] std::optional<int> BeatsFromOnsets(const OnsetCurve& curve, double loopSeconds);

// The tempo of a track (not a loop) heard in `curve`, in BPM from 60 to 200;
// nothing when no steady pulse is heard.
[[nodiscard]] std::optional<double> TempoFromOnsets(const OnsetCurve& curve);

}  // namespace analysis
