// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture-sized summary of a file's audio: for each of a number of equal
// slices of it, the lowest and the highest sample (channels averaged).

#include <string>
#include <vector>

namespace analysis {

struct Overview {
  std::vector<float> low, high;  // one pair per slice, -1..1
  double seconds = 0.0;          // the audio's length as the file states it
};

// Reads the audio of `path` (bytes, as given) into `slices` slices; raises
// AnalysisError when it cannot be read. Reads at most `maxSeconds`: a long
// track is summarised from its start.
[[nodiscard]] Overview ReadOverview(const std::string& path, int slices,
                                    double maxSeconds = 1800.0);

}  // namespace analysis
