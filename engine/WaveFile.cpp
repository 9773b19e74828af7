// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/WaveFile.h"

#include <cerrno>

namespace engine {

// Opens a file and indexes it in layers: the open file, buffered reads on its descriptor, then the
// chunk index over those reads. Failures to open or read it leave Open as WaveFileError.
// LoopTempoOf works on a finished index.
WaveFileError::WaveFileError(Reason code, ReasonDetails details)
    : std::runtime_error(Describe(code, details)), code_(code), details_(std::move(details)) {}

WaveFile::WaveFile(std::unique_ptr<platform::MmioFile> file) : file_(std::move(file)) {}

std::unique_ptr<WaveFile> WaveFile::Open(const std::string& path, platform::FileIo& io) {
  auto file = platform::MmioFile::Open(path, platform::MmioFile::Access::Read, io);
  if (!file) {
    // Saved at once, before a later call can overwrite errno.
    const int err = errno;
    if (err == EINVAL || err == EISDIR) throw WaveFileError(Reason::NotRegularFile, WithErrno(err));
    throw WaveFileError(Reason::CannotOpen, WithErrno(err));
  }
  std::unique_ptr<WaveFile> wave(new WaveFile(std::move(file)));
  // The index keeps a reference to these bytes, so they must outlive it.
  wave->bytes_ = std::make_unique<FileBytes>(io, wave->file_->Descriptor(), wave->file_->Size());
  try {
    wave->index_ = std::make_unique<WaveIndex>(*wave->bytes_);
  } catch (const ReadError& e) {
    throw WaveFileError(e.Code(), e.Details());
  }
  return wave;
}

std::optional<double> LoopTempoOf(const WaveIndex& index, int32_t loopBeats) {
  const auto frames = index.Frames();
  if (!frames) return std::nullopt;
  // Frames has a value only when Format does.
  return TempoFromFrames(loopBeats, index.Format()->sampleRate, *frames);
}

}  // namespace engine
