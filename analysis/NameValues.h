// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tempo and key as sample packs write them into file names.
//
// Names are bytes: nothing here decodes them, and bytes that are not ASCII
// are simply not part of any token we recognise.

#include <optional>
#include <string>

namespace analysis {

struct NamedKey {
  int note = 0;  // pitch class 0..11 from C
  bool minor = false;
  std::optional<int> midi;  // the note with its octave, where the name writes one (C3: 48)
};

// The last path component without a ".wav" ending (any case).
[[nodiscard]] std::string FileStem(const std::string& path);

// "128bpm", "128 BPM", "128_BPM", "BPM128", "bpm-128", "92.5bpm"; a bare
// number from 60 to 200 only when it is the name's one number that nothing
// else claims ("Vol 120", "Take 100", "Kick 808" are not tempos).
[[nodiscard]] std::optional<double> TempoFromName(const std::string& stem);

// Whether the name marks its tempo as one ("128bpm", "BPM128"), rather than
// giving a bare number that may as well count loops ("Drum Loop 67").
[[nodiscard]] bool TempoMarkedInName(const std::string& stem);

// "C", "C#", "Db", "F#m", "Cmin", "Amaj", "A minor", "Ab-major", "Key of E",
// "Piano_C3"; nothing for "B-side", "FX", "Take B", "A Day", or a name that
// names two different notes.
[[nodiscard]] std::optional<NamedKey> KeyFromName(const std::string& stem);

}  // namespace analysis
