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

double LevelDb(const float* samples, std::size_t count) {
  double sum = 0.0;
  for (std::size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
  return 10.0 * std::log10(sum / static_cast<double>(count) + 1e-20);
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
  std::vector<double> pitched;  // MIDI numbers, fractional
  for (std::size_t at = 0; at + kHop <= audio.samples.size(); at += kHop) {
    std::copy_n(audio.samples.begin() + static_cast<std::ptrdiff_t>(at), kHop, hop->data);
    aubio.pitchDo(tracker.get(), hop.get(), out.get());
    // The tracker looks back a whole buffer; judge frames once it is full.
    if (at + kHop < kBuffer) continue;
    if (LevelDb(hop->data, kHop) < kSilenceDb) continue;
    ++sounding;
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
  const double midi = onNote[onNote.size() / 2];
  return HeardPitch{pitchClass,
                    440.0 * std::pow(2.0, (midi - 69.0) / 12.0),
                    midi,
                    static_cast<double>(pitched.size()) / static_cast<double>(sounding),
                    static_cast<double>(*winner) / static_cast<double>(pitched.size()),
                    runnerUp};
}

}  // namespace analysis
