// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What libsndfile's instrument API reads from a file: the sampler's view of
// its root note and loops.

#include <sndfile.h>

#include <optional>
#include <string>

namespace testing_support {

// Nothing when libsndfile cannot open the file or finds no instrument data.
inline std::optional<SF_INSTRUMENT> SndfileInstrument(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return std::nullopt;
  SF_INSTRUMENT instrument{};
  const bool found =
      sf_command(file, SFC_GET_INSTRUMENT, &instrument, sizeof instrument) == SF_TRUE;
  sf_close(file);
  if (!found) return std::nullopt;
  return instrument;
}

// Whether libsndfile opens the file for reading at all, and how many frames it sees.
inline std::optional<sf_count_t> SndfileFrames(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return std::nullopt;
  sf_close(file);
  return info.frames;
}

}  // namespace testing_support
