// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Pitch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "analysis/Aubio.h"

namespace analysis {

namespace {

constexpr uint_t kBuffer = 2048;
constexpr uint_t kHop = 512;
constexpr double kSilenceDb = -50.0;
constexpr smpl_t kMinConfidence = 0.8f;
constexpr double kMinHertz = 30.0;
constexpr double kMaxHertz = 2500.0;
constexpr std::size_t kMinSoundingFrames = 6;  // about 0.15 s at 22 kHz
constexpr double kMinPitchedShare = 0.5;       // of the sounding frames
constexpr double kMinNoteShare = 0.6;          // of the pitched frames
// The spectrum that checks the tracker's period: windows of about 0.37 s
// over the sounding stretch, a partial sought within 3 % (half a semitone).
constexpr uint_t kSpectrumWindow = 8192;
constexpr std::size_t kMaxSpectrumWindows = 8;
constexpr double kPartialReach = 0.03;
constexpr double kSpectrumLowestHz = 25.0;
constexpr double kSpectrumHighestHz = 5000.0;
// A note has a partial at its fundamental or its octave. A chord's notes
// share a period far below all of them, where nothing sounds.
constexpr double kNoteBelowChord = 0.1;  // of the strongest partial
// Partials at half the period's frequency and at three halves of it make
// the period twice as long: the note an octave lower, whose fundamental
// and odd harmonics are weak beside its even ones (a harp's).
constexpr double kSubOctave = 0.05;
constexpr double kSubOctaveOdd = 0.03;

double LevelDb(const float* samples, std::size_t count) {
  double sum = 0.0;
  for (std::size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
  // The tiny addend keeps the logarithm finite: pure silence gives -200 dB instead of minus
  // infinity.
  return 10.0 * std::log10(sum / static_cast<double>(count) + 1e-20);
}

// The magnitude spectrum averaged over the sound's first windows from
// `from`; empty when the library cannot make one.
std::vector<double> AverageSpectrum(const MonoAudio& audio, std::size_t from) {
  MagnitudeSpectrum spectrum(kSpectrumWindow);
  if (!spectrum.Ready()) return {};
  std::vector<double> sum(spectrum.Bins(), 0.0);
  std::vector<float> frame(kSpectrumWindow, 0.0f);
  const std::size_t n = audio.samples.size();
  for (std::size_t w = 0; w < kMaxSpectrumWindows && (w == 0 || from + kSpectrumWindow <= n);
       ++w, from += kSpectrumWindow) {
    for (std::size_t i = 0; i < kSpectrumWindow; ++i)
      frame[i] = from + i < n ? audio.samples[from + i] : 0.0f;
    const smpl_t* m = spectrum.Of(frame.data());
    for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += m[k];
  }
  return sum;
}

// What the spectrum says of a period the tracker heard at `hz`: the octave
// to move it by (0 or -1), or nothing when no note sounds at it.
std::optional<int> OctaveHeard(const std::vector<double>& spectrum, double rate, double hz) {
  if (spectrum.empty()) return 0;
  const double binHz = rate / kSpectrumWindow;
  const auto bin = [&](double f) {
    return std::min(spectrum.size() - 1, static_cast<std::size_t>(std::max(1.0, f / binHz)));
  };
  const auto strongest = [&](double lo, double hi) {
    double most = 0.0;
    for (std::size_t k = bin(lo); k <= bin(hi); ++k) most = std::max(most, spectrum[k]);
    return most;
  };
  const double top = strongest(kSpectrumLowestHz, kSpectrumHighestHz);
  if (!(top > 0.0)) return 0;
  const auto partial = [&](double f) {
    return strongest(f * (1.0 - kPartialReach), f * (1.0 + kPartialReach)) / top;
  };
  if (std::max(partial(hz), partial(2.0 * hz)) < kNoteBelowChord) return std::nullopt;
  if (hz / 2.0 >= kMinHertz && partial(hz / 2.0) >= kSubOctave &&
      partial(1.5 * hz) >= kSubOctaveOdd) {
    return -1;
  }
  return 0;
}

}  // namespace

std::optional<HeardPitch> PitchOf(const MonoAudio& audio) {
  if (audio.samples.size() < kBuffer) return std::nullopt;
  const AubioApi& aubio = Aubio();
  AubioOwned<aubio_pitch_t> tracker(
      aubio.newPitch("yinfast", kBuffer, kHop, static_cast<uint_t>(std::lround(audio.rate))));
  AubioOwned<fvec_t> hop(aubio.newFvec(kHop));
  AubioOwned<fvec_t> out(aubio.newFvec(1));
  if (!tracker || !hop || !out) return std::nullopt;
  aubio.pitchSetUnit(tracker.get(), "Hz");
  aubio.pitchSetSilence(tracker.get(), static_cast<smpl_t>(kSilenceDb));

  std::size_t sounding = 0;
  std::optional<std::size_t> firstSounding;
  std::vector<double> pitched;  // MIDI numbers, fractional
  for (std::size_t at = 0; at + kHop <= audio.samples.size(); at += kHop) {
    std::copy_n(audio.samples.begin() + static_cast<std::ptrdiff_t>(at), kHop, hop->data);
    aubio.pitchDo(tracker.get(), hop.get(), out.get());
    // The tracker looks back a whole buffer; judge frames once it is full.
    if (at + kHop < kBuffer) continue;
    if (LevelDb(hop->data, kHop) < kSilenceDb) continue;
    ++sounding;
    if (!firstSounding) firstSounding = at + kHop - kBuffer;
    const double hz = out->data[0];
    if (aubio.pitchGetConfidence(tracker.get()) < kMinConfidence || hz < kMinHertz ||
        hz > kMaxHertz) {
      continue;
    }
    pitched.push_back(69.0 + 12.0 * std::log2(hz / 440.0));
  }
  if (sounding < kMinSoundingFrames || pitched.size() < kMinPitchedShare * sounding) {
    return std::nullopt;
  }
  std::array<std::size_t, 12> votes{};
  for (double midi : pitched) ++votes[static_cast<std::size_t>(std::lround(midi)) % 12];
  const auto winner = std::max_element(votes.begin(), votes.end());
  if (*winner < kMinNoteShare * pitched.size()) return std::nullopt;
  const int pitchClass = static_cast<int>(winner - votes.begin());
  std::optional<int> runnerUp;
  std::size_t second = 0;
  for (int pc = 0; pc < 12; ++pc) {
    if (pc != pitchClass && votes[static_cast<std::size_t>(pc)] > second)
      second = votes[static_cast<std::size_t>(pc)], runnerUp = pc;
  }
  std::vector<double> onNote;
  for (double midi : pitched) {
    if (std::lround(midi) % 12 == pitchClass) onNote.push_back(midi);
  }
  std::nth_element(onNote.begin(), onNote.begin() + static_cast<std::ptrdiff_t>(onNote.size() / 2),
                   onNote.end());
  double midi = onNote[onNote.size() / 2];
  const std::optional<int> octave =
      OctaveHeard(AverageSpectrum(audio, firstSounding.value_or(0)), audio.rate,
                  440.0 * std::pow(2.0, (midi - 69.0) / 12.0));
  if (!octave) return std::nullopt;
  midi += 12.0 * *octave;
  return HeardPitch{pitchClass,
                    440.0 * std::pow(2.0, (midi - 69.0) / 12.0),
                    midi,
                    static_cast<double>(pitched.size()) / static_cast<double>(sounding),
                    static_cast<double>(*winner) / static_cast<double>(pitched.size()),
                    runnerUp};
}

}  // namespace analysis
