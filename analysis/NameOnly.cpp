// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis of a build without libsndfile and aubio: each file's length
// comes from its own format and data chunks, so that a named tempo can still
// give a loop's beats, and nothing is ever listened to.
#include "analysis/ChordChanges.h"
#include "analysis/ClickTrack.h"
#include "analysis/Key.h"
#include "analysis/Novelty.h"
#include "analysis/Overview.h"
#include "analysis/Pitch.h"
#include "analysis/SoundFile.h"
#include "engine/Reasons.h"
#include "engine/WaveFile.h"

namespace analysis {

namespace {
constexpr const char* kNoSound = "sound analysis is not in this build";
}

struct SoundFile::Handle {};

SoundFile::SoundFile(const std::string& path) {
  try {
    const auto wave = engine::WaveFile::Open(path);
    const auto format = wave->Index().Format();
    const auto frames = wave->Index().Frames();
    if (!format || !frames || format->channels == 0 || format->sampleRate == 0) {
      throw AnalysisError("cannot read the audio: not a WAVE file this build can measure");
    }
    length_ = {static_cast<int64_t>(*frames), static_cast<int>(format->sampleRate),
               format->channels};
  } catch (const engine::WaveFileError& e) {
    throw AnalysisError(std::string("cannot read the audio: ") + e.what());
  } catch (const engine::ReadError& e) {
    throw AnalysisError(engine::Describe(e.Code(), e.Details()));
  }
}

SoundFile::~SoundFile() = default;

bool SoundFile::CanListen() {
  return false;
}

MonoAudio SoundFile::ReadMono(double, double) {
  throw AnalysisError(kNoSound);
}

Novelty NoveltyOf(const MonoAudio&, bool) {
  throw AnalysisError(kNoSound);
}

Guess BeatsFromChordChanges(const MonoAudio&, double) {
  throw AnalysisError(kNoSound);
}

bool HoldsNotes(const MonoAudio&) {
  throw AnalysisError(kNoSound);
}

KeyGuess KeyOf(const MonoAudio&, std::optional<double>, bool) {
  throw AnalysisError(kNoSound);
}

std::optional<HeardPitch> PitchOf(const MonoAudio&) {
  throw AnalysisError(kNoSound);
}

// The window's waveform and its preview with clicks need the audio too.
Overview ReadOverview(const std::string&, int, double) {
  throw AnalysisError(kNoSound);
}

void WriteWithClicks(const std::string&, const std::string&, const ClickGrid&, int, double) {
  throw AnalysisError(kNoSound);
}

}  // namespace analysis
