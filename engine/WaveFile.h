// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A WAVE file opened for reading, with its chunk index: what the list, the
// preview's check, the analysis and --show read a file's facts from.

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Reasons.h"
#include "engine/WaveReader.h"
#include "platform/mmio/MmioFile.h"

namespace engine {

// A file that cannot be opened or read, with the reason's code; what() is
// the reason in the table's words.
class WaveFileError : public std::runtime_error {
 public:
  WaveFileError(Reason code, ReasonDetails details);
  [[nodiscard]] Reason Code() const { return code_; }
  [[nodiscard]] const ReasonDetails& Details() const { return details_; }

 private:
  Reason code_;
  ReasonDetails details_;
};

class WaveFile {
 public:
  // Opens `path` for reading (a regular file only, without blocking) and
  // indexes it. Throws WaveFileError; a file that is not a WAVE file opens,
  // with an index that says so.
  [[nodiscard]] static std::unique_ptr<WaveFile> Open(
      const std::string& path, platform::FileIo& io = platform::SystemFileIo());

  [[nodiscard]] const WaveIndex& Index() const { return *index_; }

 private:
  explicit WaveFile(std::unique_ptr<platform::MmioFile> file);
  std::unique_ptr<platform::MmioFile> file_;
  std::unique_ptr<FileBytes> bytes_;
  std::unique_ptr<WaveIndex> index_;
};

// A loop's tempo as the tagger writes it: from the length of the audio,
// nothing when that length cannot be known.
[[nodiscard]] std::optional<double> LoopTempoOf(const WaveIndex& index, int32_t loopBeats);

}  // namespace engine
