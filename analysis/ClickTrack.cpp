// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ClickTrack.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "analysis/SoundFile.h"

namespace analysis {

namespace {
// Decodes a bounded stretch of an audio file into interleaved floats, repeats it, mixes clicks
// into the copies and writes the sum out. WriteWithClicks drives the work: OpenToRead fills the
// SF_INFO whose rate and channel count shape the later steps, and AddClick adds each beat to the
// shared buffer in place. The input is decoded before the output is opened, so a failed read
// leaves `out` untouched.
constexpr double kPi = 3.14159265358979323846;
constexpr double kClickSeconds = 0.03;
constexpr float kClickGain = 0.25f;  // soft: under the loop, not over it

struct Closer {
  // The result of sf_close is lost here, which is why the written file is closed by hand.
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using File = std::unique_ptr<SNDFILE, Closer>;

// Opened without blocking and only when it is a regular file: a FIFO or a
// device named like a WAVE file must not hang the window.
File OpenToRead(const std::string& path, SF_INFO& info) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw AnalysisError("cannot open " + path);
  struct stat st {};
  // Checked on the open descriptor, not the path, so the file tested is the one read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw AnalysisError(path + " is not a regular file");
  }
  // SF_TRUE hands the descriptor over: sf_close closes it too.
  File file(sf_open_fd(fd, SFM_READ, &info, SF_TRUE));
  if (!file) throw AnalysisError(std::string("cannot read the audio: ") + sf_strerror(nullptr));
  return file;
}

// A short decaying tone; higher at a bar's start.
void AddClick(std::vector<float>& audio, int channels, int rate, int64_t frame, bool bar) {
  const double pitch = bar ? 1760.0 : 1320.0;
  const auto length = static_cast<int64_t>(kClickSeconds * rate);
  const auto frames = static_cast<int64_t>(audio.size()) / channels;
  // A click running past the end is cut short; `frame` must not be negative.
  for (int64_t i = 0; i < length && frame + i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // After 30 ms the 6 ms decay is down to exp(-5), under 1%, so the cut-off makes no step.
    const auto s =
        static_cast<float>(kClickGain * std::exp(-t / 0.006) * std::sin(2 * kPi * pitch * t));
    float* at = &audio[static_cast<std::size_t>((frame + i) * channels)];
    for (int c = 0; c < channels; ++c) at[c] += s;
  }
}
}  // namespace

void WriteWithClicks(const std::string& path, const std::string& out, const ClickGrid& grid,
                     int times, double maxSeconds) {
  SF_INFO info{};
  File in = OpenToRead(path, info);
  if (info.channels <= 0 || info.samplerate <= 0) throw AnalysisError("no audio in " + path);
  const auto frames = static_cast<int64_t>(
      std::min<double>(static_cast<double>(info.frames), maxSeconds * info.samplerate));
  std::vector<float> once(static_cast<std::size_t>(frames * info.channels));
  const sf_count_t got = sf_readf_float(in.get(), once.data(), frames);
  if (got < 0 || sf_error(in.get()) != SF_ERR_NO_ERROR) {
    throw AnalysisError(std::string("cannot read the audio: ") + sf_strerror(in.get()));
  }
  // Fewer frames may decode than the header claims; trimming keeps silence out of the joins.
  once.resize(static_cast<std::size_t>(got * info.channels));
  const int64_t length = got;

  times = std::max(1, times);
  std::vector<float> audio;
  audio.reserve(once.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) audio.insert(audio.end(), once.begin(), once.end());

  const int perBar = std::max(1, grid.beatsPerBar);
  for (int pass = 0; pass < times && length > 0; ++pass) {
    const int64_t start = pass * length;
    if (grid.beats > 0) {
      for (int beat = 0; beat < grid.beats; ++beat) {
        // Placed from the beat's index, so rounding never accumulates: 7 beats over 100000 frames
        // put beat 3 at 42857.
        const auto at =
            static_cast<int64_t>(std::llround(static_cast<double>(beat) * length / grid.beats));
        AddClick(audio, info.channels, info.samplerate, start + at, beat % perBar == 0);
      }
    } else if (grid.bpm > 0.0) {
      // At 120 bpm and 44100 Hz a step is 22050 frames; each pass restarts on a bar, even after a
      // partial beat.
      const double step = 60.0 / grid.bpm * info.samplerate;
      for (int beat = 0; beat * step < static_cast<double>(length); ++beat) {
        AddClick(audio, info.channels, info.samplerate,
                 start + static_cast<int64_t>(std::llround(beat * step)), beat % perBar == 0);
      }
    }
  }

  SF_INFO outInfo{};
  outInfo.samplerate = info.samplerate;
  outInfo.channels = info.channels;
  outInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  File written(sf_open(out.c_str(), SFM_WRITE, &outInfo));
  if (!written) throw AnalysisError("cannot write " + out + ": " + sf_strerror(nullptr));
  // Loop plus click can exceed full scale; clipping saturates such samples instead of letting them
  // wrap.
  sf_command(written.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  const auto total =
      static_cast<sf_count_t>(audio.size() / static_cast<std::size_t>(info.channels));
  if (sf_writef_float(written.get(), audio.data(), total) != total) {
    throw AnalysisError("cannot write " + out + ": " + sf_strerror(written.get()));
  }
  // Released first, so the deleter cannot close it again.
  if (sf_close(written.release()) != 0) throw AnalysisError("cannot write " + out);
}

}  // namespace analysis
