/*
 * Opens a file through libsndfile and reads its start in blocks, averaging channels and groups of
 * neighbouring frames into single mono samples. The file stays open from the constructor to the
 * destructor, and each read rewinds first, so reads can be repeated.
 */
#include "analysis/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace analysis {

struct SoundFile::Handle {
  SNDFILE* file = nullptr;
};

SoundFile::SoundFile(const std::string& path) : handle_(std::make_unique<Handle>()) {
  SF_INFO info{};
  handle_->file = sf_open(path.c_str(), SFM_READ, &info);
  if (!handle_->file) {
    throw AnalysisError(std::string("cannot read the audio: ") + sf_strerror(nullptr));
  }
  length_ = {info.frames, info.samplerate, info.channels};
  if (info.channels <= 0 || info.samplerate <= 0) {
    // A throwing constructor never reaches the destructor, so the file is closed here.
    sf_close(handle_->file);
    throw AnalysisError("cannot read the audio: no channels or no sample rate");
  }
}

SoundFile::~SoundFile() {
  if (handle_ && handle_->file) sf_close(handle_->file);
}

MonoAudio SoundFile::ReadMono(double maxSeconds, double minRate) {
  const int channels = length_.channels;
  // 48000 Hz with a minimum of 22050 gives 2, so 24000 Hz out; a file already below the minimum
  // keeps its rate.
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
  // These carry over between blocks: with a factor of 3, a 4096-frame block leaves one frame for
  // the next. An incomplete group at the very end is dropped.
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
  // The loop also ends on a short file; only an error from the library throws, otherwise what was
  // read is kept.
  if (sf_error(handle_->file) != SF_ERR_NO_ERROR) {
    throw AnalysisError(std::string("cannot read the audio: ") + sf_strerror(handle_->file));
  }
  return out;
}

}  // namespace analysis
