// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/SoundFile.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace analysis {

struct SoundFile::Handle {
  int fd = -1;
  SNDFILE* file = nullptr;
  ~Handle() {
    if (file) sf_close(file);
    if (fd >= 0) ::close(fd);
  }
};

namespace {

// A failed open leaves its reason only in libsndfile's one process-wide
// error: opens are taken one at a time so that each reads its own.
std::mutex& OpenLock() {
  static std::mutex lock;
  return lock;
}

std::string SystemError(int error) {
  char text[256];
  return ::strerror_r(error, text, sizeof text);
}

}  // namespace

SoundFile::SoundFile(const std::string& path) : handle_(std::make_unique<Handle>()) {
  // Opened without blocking, so that a FIFO or a device named like a sound
  // file cannot hold the run; only regular files are read.
  handle_->fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (handle_->fd < 0) {
    throw AnalysisError("cannot read the audio: cannot be opened: " + SystemError(errno));
  }
  struct stat status {};
  if (::fstat(handle_->fd, &status) != 0) {
    throw AnalysisError("cannot read the audio: " + SystemError(errno));
  }
  if (!S_ISREG(status.st_mode)) throw AnalysisError("cannot read the audio: not a regular file");
  const int flags = ::fcntl(handle_->fd, F_GETFL);
  if (flags < 0 || ::fcntl(handle_->fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    throw AnalysisError("cannot read the audio: " + SystemError(errno));
  }
  SF_INFO info{};
  {
    const std::lock_guard<std::mutex> lock(OpenLock());
    // libsndfile closes the descriptor when its open fails, whatever it is
    // told: it owns it from here on (sf_close closes it too), so that it is
    // never closed twice, which could close another thread's new file.
    const int lent = handle_->fd;
    handle_->fd = -1;
    handle_->file = sf_open_fd(lent, SFM_READ, &info, SF_TRUE);
    if (!handle_->file) {
      throw AnalysisError(std::string("cannot read the audio: ") + sf_strerror(nullptr));
    }
  }
  length_ = {info.frames, info.samplerate, info.channels};
  if (info.channels <= 0 || info.samplerate <= 0) {
    throw AnalysisError("cannot read the audio: no channels or no sample rate");
  }
}

SoundFile::~SoundFile() = default;

MonoAudio SoundFile::ReadMono(double maxSeconds, double minRate) {
  const int channels = length_.channels;
  const int factor = std::max(1, static_cast<int>(std::floor(length_.sampleRate / minRate)));
  const auto wanted = static_cast<int64_t>(std::min<double>(
      static_cast<double>(length_.frames), std::ceil(maxSeconds * length_.sampleRate)));
  if (sf_seek(handle_->file, 0, SEEK_SET) < 0) {
    throw AnalysisError(std::string("cannot read the audio: ") + sf_strerror(handle_->file));
  }
  MonoAudio out;
  out.rate = static_cast<double>(length_.sampleRate) / factor;
  out.samples.reserve(static_cast<std::size_t>(wanted / factor + 1));

  constexpr sf_count_t kBlockFrames = 4096;
  std::vector<float> block(static_cast<std::size_t>(kBlockFrames * channels));
  const float scale = 1.0f / static_cast<float>(channels * factor);
  float sum = 0.0f;
  int inBlock = 0;
  int64_t done = 0;
  while (done < wanted) {
    const sf_count_t ask = std::min<sf_count_t>(kBlockFrames, wanted - done);
    const sf_count_t got = sf_readf_float(handle_->file, block.data(), ask);
    if (got <= 0) break;
    for (sf_count_t f = 0; f < got; ++f) {
      const float* frame = &block[static_cast<std::size_t>(f * channels)];
      for (int c = 0; c < channels; ++c) sum += frame[c];
      if (++inBlock == factor) {
        out.samples.push_back(sum * scale);
        sum = 0.0f;
        inBlock = 0;
      }
    }
    done += got;
  }
  if (sf_error(handle_->file) != SF_ERR_NO_ERROR) {
    throw AnalysisError(std::string("cannot read the audio: ") + sf_strerror(handle_->file));
  }
  return out;
}

bool SoundFile::CanListen() {
  return true;
}

}  // namespace analysis
