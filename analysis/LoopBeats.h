// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole number of beats in a loop, from a tempo or from its sound; the
// tempo of a track from its sound.

#include <optional>
#include <vector>

#include "analysis/Novelty.h"

namespace analysis {

// A tempo counts for a loop when it gives a whole number of beats within
// this share of the length (sample packs name the exact tempo).
inline constexpr double kBeatFitTolerance = 0.01;

// Beats of a loop of `seconds` at `bpm`: the whole numbers within the
// tolerance, whole bars of four first, then the nearest; nothing when none fits.
[[nodiscard]] std::optional<int> BeatsForTempo(double seconds, double bpm);

// The tempo a name gives a loop of `seconds`: `bpm` when it fits a whole
// number of beats that a loop may have (see BeatsFromNovelty, and one beat
// for a chop), else its double or half when that fits (a name may count in
// half or double time); nothing when none fits. A bare number in a name
// (`marked` false) may be a loop's index as well: it counts only at whole
// bars in a power of two, the counts most loops have, where an index seldom
// lands by chance.
[[nodiscard]] std::optional<double> FittingTempo(double seconds, double bpm, bool marked = true);

// Whether most loops at `bpm` would be named so (about 60 to 182 BPM), rather
// than at half or double of it.
[[nodiscard]] bool UsualLoopTempo(double bpm);

// How likely a loop's tempo is (0..1): most near 90-140 BPM, few below 72
// or above 182.
[[nodiscard]] double TempoPrior(double bpm);

// How usual a count of beats is for a loop (0..1): whole bars of four in a
// power of two first, then the other lengths real loops have; 0 for none.
[[nodiscard]] double CountPrior(int beats);

// How sure a count is that scores `ratio` times its rival (its half or
// double, or another reading): half sure, the line, at 2.4 times.
[[nodiscard]] double OctaveConfidence(double ratio);

// Whether a pulse may have `bpm` at all (55 to 215 BPM).
[[nodiscard]] bool PulseTempo(double bpm);

// A guess with how far it stands above the next best.
struct Guess {
  std::optional<int> value;
  double confidence = 0.0;  // 0..1
  std::optional<int> runnerUp;
  // The grid fits only a little stretched: the file is not cut exactly to
  // its beats (a track with a lead-in, a loop trimmed a little).
  bool stretched = false;
  // Sound only on the beats, nothing between them: the count and its double
  // fit the same hits, and only the tempo's likelihood chose between them.
  bool levelOpen = false;
  // Onsets only a little less on the grid than a loop's: a guess to confirm.
  bool faint = false;
  // Onsets that only hint at a grid (soft or legato notes): the count that
  // fits them best, as likely as its tempo and length make it, is a guess
  // to show for review, never one to write or to count notes by.
  bool hint = false;
  // The hits recur beat after beat or bar after bar, as a groove's do;
  // noise's land on a grid only by chance (a melody's notes may not recur).
  bool recurs = true;
  // A clear kick-and-snare pattern at the count: drums that mark the level,
  // where notes at a steady rate are eighths at one tempo or quarters at
  // twice it alike.
  bool backbeat = false;
  // The count's half, when hits at a steady rate mark neither level (no
  // kick-and-snare pattern, nothing accented) and both are tempos loops
  // have: only the tempo's likelihood chose the faster. Steady hats leave
  // the level open; a melody's notes may still tell it.
  std::optional<int> steadyHalf;
  // Snares on the count's back beats, and its double has them on its down
  // beats with next to nothing between its beats: a backbeat's snares on 2
  // and 4 with its hats on the eighths. Drums that mark the slower count.
  bool backbeatInEighths = false;
  // How sure the count is over the counts other than its half and double,
  // and the best of those: where both of them are tempos few loops have,
  // only these doubt it.
  double overOtherCounts = 0.0;
  std::optional<int> otherCount;
};

// Whether a count at `bpm` stands at its own level: its half and double are
// both tempos few loops have (it lies near 91-120 BPM).
[[nodiscard]] bool AtItsOwnLevel(double bpm);

// Beats heard in a loop of `loopSeconds` whose novelty is `novelty` (which
// may cover only its start). Each plausible count (four beats times a power
// of two first, and 2, 3, 6, 12, 24 and odd numbers of bars) is scored by
// how well its grid lines up with the onsets at its best phase, by how
// likely its tempo is, by how its beats look (kicks on the down beats,
// snares on the back beats; a two-step's snares on 2 and 4 with the kick on
// 1 alone are no snare on every beat of half the tempo) and by how they are
// divided (most often in two; never steadily in eight). Nothing for silence, noise, held sounds,
// one decaying event, or a loop too short to hold two beats.
//
// `only`, when not empty, limits the counts weighed: a name's count first
// (weighed as a count loops have), then its half and double (as usual as
// such counts are: half a bar is seldom a loop). A sound that ends in silence (`endsInSilence`:
// speech, a one-shot) must line up with the grid closely to count as a loop.
[[nodiscard]] Guess BeatsFromNovelty(const Novelty& novelty, double loopSeconds,
                                     const std::vector<int>& only = {}, bool endsInSilence = false);

// The tempo of a track (not a loop) heard in `novelty`, in BPM from 60 to
// 200; nothing when no steady pulse is heard.
struct TempoGuess {
  std::optional<double> bpm;
  double confidence = 0.0;
  std::optional<double> runnerUp;
};
// With `track`, the sound is a track's rather than a loop's, whose count of
// beats already weighs how its groove looks (BeatsFromNovelty): its pulse
// weighs the half-time kick and the accented eighths the same way.
[[nodiscard]] TempoGuess TempoFromNovelty(const Novelty& novelty, bool track = false);

}  // namespace analysis
