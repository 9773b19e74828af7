#include "analysis/Analyze.h"

#include "analysis/LoopBeats.h"
#include "analysis/OnsetStrength.h"
#include "analysis/Pitch.h"

namespace analysis {

namespace {

// Onsets are followed at about 11 kHz; pitch at about 22 kHz.
constexpr double kOnsetRate = 11025.0;
constexpr double kPitchRate = 22050.0;
// Enough of a loop or track to hear its pulse, and of a note to hear its pitch.
constexpr double kMaxPulseSeconds = 32.0;
constexpr double kMaxPitchSeconds = 3.0;
// Shorter than this, no pulse is listened for: it cannot hold two beats.
constexpr double kMinPulseSeconds = 0.6;

}  // namespace

std::string_view SourceName(Source source) {
  switch (source) {
    case Source::kName:
      return "name";
    case Source::kSound:
      return "sound";
    case Source::kNothing:
      break;
  }
  return "nothing found";
}

FileAnalysis AnalyzeFile(const std::string& path, const Request& request) {
  FileAnalysis result;
  const std::string stem = FileStem(path);
  result.namedTempo = TempoFromName(stem);
  result.namedKey = KeyFromName(stem);

  SoundFile sound(path);
  result.length = sound.Length();
  const double seconds = result.length.Seconds();

  if (request.beats && result.namedTempo) {
    if (auto beats = BeatsForTempo(seconds, *result.namedTempo)) {
      result.beats = {beats, Source::kName, 1.0, {}};
    }
  }
  if (request.tempo && result.namedTempo)
    result.tempo = {result.namedTempo, Source::kName, 1.0, {}};
  if (request.root && result.namedKey) {
    result.root = {result.namedKey->note, Source::kName, 1.0, {}};
    result.rootMode = result.namedKey->minor ? KeyMode::kMinor : KeyMode::kMajor;
  }

  const bool listenPulse =
      ((request.beats && !result.beats.value) || (request.tempo && !result.tempo.value)) &&
      seconds >= kMinPulseSeconds;
  if (listenPulse) {
    const MonoAudio audio = sound.ReadMono(kMaxPulseSeconds, kOnsetRate);
    const bool whole = audio.Seconds() + 0.01 >= seconds;
    const OnsetCurve curve = OnsetStrength(audio, whole);
    if (request.beats && !result.beats.value) {
      if (auto beats = BeatsFromOnsets(curve, seconds))
        result.beats = {beats, Source::kSound, 1.0, {}};
    }
    if (request.tempo && !result.tempo.value) {
      if (auto bpm = TempoFromOnsets(curve)) result.tempo = {bpm, Source::kSound, 1.0, {}};
    }
  }
  if (request.root && !result.root.value) {
    const MonoAudio audio = sound.ReadMono(kMaxPitchSeconds, kPitchRate);
    if (auto pitch = PitchOf(audio)) result.root = {pitch->pitchClass, Source::kSound, 1.0, {}};
  }
  return result;
}

}  // namespace analysis
