// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a drum groove's hits say about its beat: where the kick falls in a
// beat, and whether the hits recur beat after beat as a loop's do.

#include <vector>

namespace analysis {

// One band's novelty over the frames weighed, and whether its end leads
// into its start (a loop heard whole).
struct BandCurve {
  const std::vector<float>& curve;
  bool wrap = false;
};

// Of the kick's hits (the low band's onsets, standing out there more than
// in the high band over their means) that fall on a beat's
// sixteenths, the share of their strength on its odd sixteenths (the "e"
// and the "a"), for a beat of `period` frames at `phase`; hits within
// `reach` frames of a sixteenth are on it. 0 when no hit falls there.
[[nodiscard]] double KickOnOddSixteenths(const BandCurve& low, const BandCurve& high, double period,
                                         double phase, double reach);

// How alike the hits of consecutive beats (or pairs of beats) are: the
// correlation of `all` with itself one or two beats of `period` frames on,
// the larger; about 0 for onsets that do not recur (speech), near 1 for a
// groove that repeats.
[[nodiscard]] double BeatRepetition(const BandCurve& all, double period);

// Whether a sound whose onsets fit a beat of `period` frames recurs beat
// after beat (or bar after bar) as a loop does, all of it or its high band
// (hats through a bar of syncopated kicks), though it ends in silence
// (a dry drum loop with a rest at its end): speech and one-shots do not.
// Onsets all `onTheGrid` need recur only a little (a bar of a syncopated
// groove); a cymbal's shimmer may land on a grid, but never recurs.
[[nodiscard]] bool RecursAsALoop(const BandCurve& all, const BandCurve& high, double period,
                                 bool onTheGrid);

// Whether a kick-and-snare groove heard with beats of `period` frames is a
// half-time groove heard at half its tempo: a backbeat (`backbeat`, -2..2,
// kicks on the down beats and snares on the back beats) whose kicks fall
// mostly on the odd sixteenths. A kick plays on the beats and their "and"s;
// its hits between them are syncopations, not most of its part. Heard at
// twice the tempo those kicks are on the eighths, and the backbeat is the
// half-time snare on three.
[[nodiscard]] bool HalfTimeHeardAtHalf(const BandCurve& low, const BandCurve& high, double period,
                                       double phase, double reach, double backbeat);

// Of the hits on the beats of `period` frames at `phase`, how strong those
// on every other beat are against the rest (0..1, 1 for alike): a loop of
// hand drums or hats accented on every other beat of a count is counted in
// beats of twice the length, the accent marking the beat.
[[nodiscard]] double EveryOtherBeat(const BandCurve& all, double period, double phase);

// Whether beats of `period` frames at `phase` are the eighths of a beat
// twice as long: every other one accented alike in the low and the high
// band (`low`, `high`, and `all` the two together), no kick-and-snare
// pattern (`backbeat` near 0), and the beats of twice the length, with
// `halfPeriod`, `halfPhase` and `halfBackbeat`, alike and with no backbeat
// either. Hand drums and hats so accented mark the beat with the accent.
struct Bands {
  BandCurve all, low, high;
};
[[nodiscard]] bool AccentedEveryOther(const Bands& bands, double period, double phase,
                                      double backbeat, double halfPeriod, double halfPhase,
                                      double halfBackbeat);

// Whether hits at a steady rate leave their level open: the beats of
// `period` frames at `phase` alike every other one (all bands and the high
// one: hats leave the low band to noise), and so the
// beats of twice the length (`halfPeriod`, `halfPhase`), nothing accented
// on either. Steady hats so heard are eighths at one tempo or quarters at
// twice it alike; only the tempo's likelihood chooses.
[[nodiscard]] bool SteadyAtBothLevels(const Bands& bands, double period, double phase,
                                      double halfPeriod, double halfPhase);

}  // namespace analysis
