// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file's audio played a number of times over, with a soft click on every
// beat of a grid: to hear whether a count of beats (or a tempo) fits.

#include <string>

namespace analysis {

struct ClickGrid {
  int beats = 0;     // a loop: this many beats over its whole length
  double bpm = 0.0;  // else a track: one beat every 60 / bpm seconds from its start
  int beatsPerBar = 4;
};

// Writes to `out` (a 16-bit WAVE file, same rate and channels) the audio of
// `path` `times` times in a row, mixed with a click on every beat, a higher
// one where a bar starts. Reads at most `maxSeconds` of it. Raises
// AnalysisError when `path` cannot be read or `out` not written.
void WriteWithClicks(const std::string& path, const std::string& out, const ClickGrid& grid,
                     int times = 2, double maxSeconds = 600.0);

}  // namespace analysis
