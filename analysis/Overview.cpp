// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Overview.h"

#include <algorithm>

#include "analysis/SoundFile.h"

namespace analysis {

namespace {
// Enough detail for a picture; a drum hit of a few milliseconds still shows.
constexpr double kMinRate = 4000.0;
}  // namespace

Overview ReadOverview(const std::string& path, int slices, double maxSeconds) {
  SoundFile file(path);
  const MonoAudio audio = file.ReadMono(maxSeconds, kMinRate);
  Overview overview;
  overview.seconds = file.Length().Seconds();
  if (slices <= 0) return overview;
  overview.low.assign(static_cast<std::size_t>(slices), 0.0f);
  overview.high.assign(static_cast<std::size_t>(slices), 0.0f);
  // Slices cover the stated length; audio cut short leaves the rest flat.
  const double perSlice = overview.seconds * audio.rate / slices;
  if (!(perSlice > 0.0)) return overview;
  for (std::size_t i = 0; i < audio.samples.size(); ++i) {
    const auto slice =
        std::min<std::size_t>(static_cast<std::size_t>(static_cast<double>(i) / perSlice),
                              static_cast<std::size_t>(slices - 1));
    const float s = audio.samples[i];
    overview.low[slice] = std::min(overview.low[slice], s);
    overview.high[slice] = std::max(overview.high[slice], s);
  }
  return overview;
}

}  // namespace analysis
