// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a level (half or double) heard in notes alone counts. Notes at a
// steady rate are eighths at one tempo and quarters at twice it alike: with
// no kick-and-snare pattern to mark the beat, a level heard in them leans
// on the tempo's likelihood, which a name's trust already weighs, unless it
// stands far above its half and double. A bass line alone is the plainest
// case: a name at half or double of its tempo sounds just as right.

#include <vector>

#include "analysis/SoundFile.h"

namespace analysis {

// A level heard in notes alone overrules a name, confirms a name's level
// on a bass line, or makes a bass line's own count sure, only from here.
inline constexpr double kClearLevelInNotes = 0.8;

// Whether a sound's notes ring on between their onsets, as a line's or a
// chord's do, rather than falling away after each hit as hand drums do
// (tuned or not): most of its windows' energies (`windows`, in time order)
// within 6 dB of their mean or above it.
[[nodiscard]] bool RingsBetweenHits(const std::vector<double>& windows);

// Whether most of a sound's energy lies in the bass register, below about
// 180 Hz (a bass or sub-bass line, or a kick's boom).
[[nodiscard]] bool InBassRegister(const MonoAudio& sound);

}  // namespace analysis
