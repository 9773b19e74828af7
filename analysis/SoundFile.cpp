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

#include "engine/Reasons.h"
#include "engine/WaveFile.h"

namespace analysis {

namespace {

// libsndfile reads through the calls below on our own descriptor, so that a
// failed read keeps its system error (libsndfile clears its own at the next
// read, and reports a failed header read as a bad format) and the file's
// size can be checked again when the audio ends early.
struct Source {
  int fd = -1;
  int readError = 0;  // errno of the first failed read
  off_t openedSize = 0;
};

}  // namespace

struct SoundFile::Handle {
  Source source;
  SNDFILE* file = nullptr;
  ~Handle() {
    if (file) sf_close(file);
    if (source.fd >= 0) ::close(source.fd);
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

sf_count_t FileLength(void* user) {
  struct stat status {};
  const int fd = static_cast<Source*>(user)->fd;
  return ::fstat(fd, &status) == 0 ? status.st_size : -1;
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  return ::lseek(static_cast<Source*>(user)->fd, offset, whence);
}

sf_count_t Read(void* buffer, sf_count_t count, void* user) {
  auto* source = static_cast<Source*>(user);
  sf_count_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(source->fd, static_cast<char*>(buffer) + done,
                             static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (source->readError == 0) source->readError = errno;
      break;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

sf_count_t Write(const void*, sf_count_t, void*) {
  return 0;
}

sf_count_t Tell(void* user) {
  return ::lseek(static_cast<Source*>(user)->fd, 0, SEEK_CUR);
}

AnalysisError CutShort() {
  return AnalysisError("cannot read the audio: the file was cut short while it was read");
}

}  // namespace

namespace {

// libsndfile reading through `source`; the caller holds OpenLock().
SNDFILE* OpenOn(Source& source, SF_INFO& info) {
  static SF_VIRTUAL_IO io = {FileLength, Seek, Read, Write, Tell};
  return sf_open_virtual(&io, SFM_READ, &info, &source);
}

// Why libsndfile could not open `path`: in the tagger's words where the
// file is no WAVE file at all, so that every mode says the same of it.
std::string NotReadableWhy(const std::string& path, const std::string& sndfileWords) {
  try {
    if (!engine::WaveFile::Open(path)->Index().IsWave()) {
      return engine::Describe(engine::Reason::NotWave, {});
    }
  } catch (const std::exception&) {
    // Unreadable to our reader too: libsndfile's words stand.
  }
  return "cannot read the audio: " + sndfileWords;
}

}  // namespace

SoundFile::SoundFile(const std::string& path) : handle_(std::make_unique<Handle>()) {
  // Opened without blocking, so that a FIFO or a device named like a sound
  // file cannot hold the run; only regular files are read.
  handle_->source.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (handle_->source.fd < 0) {
    throw AnalysisError("cannot read the audio: cannot be opened: " + SystemError(errno));
  }
  struct stat status {};
  if (::fstat(handle_->source.fd, &status) != 0) {
    throw AnalysisError("cannot read the audio: " + SystemError(errno));
  }
  if (!S_ISREG(status.st_mode)) throw AnalysisError("cannot read the audio: not a regular file");
  handle_->source.openedSize = status.st_size;
  const int flags = ::fcntl(handle_->source.fd, F_GETFL);
  if (flags < 0 || ::fcntl(handle_->source.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    throw AnalysisError("cannot read the audio: " + SystemError(errno));
  }
  SF_INFO info{};
  {
    const std::lock_guard<std::mutex> lock(OpenLock());
    handle_->file = OpenOn(handle_->source, info);
    if (!handle_->file) {
      if (handle_->source.readError) {
        throw AnalysisError("cannot read the audio: " + SystemError(handle_->source.readError));
      }
      if (FileLength(&handle_->source) < handle_->source.openedSize) throw CutShort();
      throw AnalysisError(NotReadableWhy(path, sf_strerror(nullptr)));
    }
  }
  // A header read from a file that shrank meanwhile may describe no audio.
  if (FileLength(&handle_->source) < handle_->source.openedSize) throw CutShort();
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
    // Some encodings (GSM 6.10) cannot seek: read from the start again.
    SF_INFO again{};
    if (::lseek(handle_->source.fd, 0, SEEK_SET) != 0) {
      throw AnalysisError("cannot read the audio: " + SystemError(errno));
    }
    const std::lock_guard<std::mutex> lock(OpenLock());
    SNDFILE* reopened = OpenOn(handle_->source, again);
    if (!reopened)
      throw AnalysisError(std::string("cannot read the audio: ") + sf_strerror(nullptr));
    sf_close(handle_->file);
    handle_->file = reopened;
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
    if (handle_->source.readError) {
      throw AnalysisError("cannot read the audio: " + SystemError(handle_->source.readError));
    }
    if (sf_error(handle_->file) != SF_ERR_NO_ERROR) {
      throw AnalysisError(std::string("cannot read the audio: ") + sf_strerror(handle_->file));
    }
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
    if (got < ask) break;
  }
  // Audio that ends early in a file that shrank since it was opened was cut
  // short while it was read: what was heard is not the file.
  if (done < wanted && FileLength(&handle_->source) < handle_->source.openedSize) {
    throw CutShort();
  }
  return out;
}

bool SoundFile::CanListen() {
  return true;
}

}  // namespace analysis
