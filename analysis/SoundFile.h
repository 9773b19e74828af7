// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a WAVE file's audio for analysis: mono, at a modest rate.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace analysis {

// A file that cannot be opened or read as audio.
class AnalysisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The audio's length as the file states it.
struct AudioLength {
  int64_t frames = 0;
  int sampleRate = 0;
  int channels = 0;
  [[nodiscard]] double Seconds() const {
    return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0;
  }
};

// Channels averaged; `rate` is the file's rate divided by a whole factor.
struct MonoAudio {
  std::vector<float> samples;
  double rate = 0.0;
  [[nodiscard]] double Seconds() const { return rate > 0 ? samples.size() / rate : 0.0; }
};

class SoundFile {
 public:
  // Opens `path` (bytes, as given) for reading; raises AnalysisError.
  explicit SoundFile(const std::string& path);
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  [[nodiscard]] const AudioLength& Length() const { return length_; }
  // False in a build without sound analysis, where only the length is read.
  [[nodiscard]] static bool CanListen();

  // Reads at most `maxSeconds` from the start, downmixed and decimated by
  // the largest whole factor that keeps the rate at or above `minRate`
  // (each output sample is the mean of its input block).
  [[nodiscard]] MonoAudio ReadMono(double maxSeconds, double minRate);

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
  AudioLength length_;
};

}  // namespace analysis
