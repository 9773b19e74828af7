// The analysis of a build without libsndfile and aubio: each file's length
// comes from its own format and data chunks, so that a named tempo can still
// give a loop's beats, and nothing is ever listened to.
#include "analysis/OnsetStrength.h"
#include "analysis/Pitch.h"
#include "analysis/SoundFile.h"
#include "engine/acidize.h"
#include "platform/mmio/MmioFile.h"

namespace analysis {

namespace {
constexpr const char* kNoSound = "sound analysis is not in this build";
}

struct SoundFile::Handle {};

SoundFile::SoundFile(const std::string& path) {
  auto file = platform::MmioFile::Open(path, platform::MmioFile::Access::Read);
  if (!file) throw AnalysisError("cannot read the audio: cannot open the file");
  platform::ChunkInfo form;
  form.fccType = platform::StringToFOURCC("WAVE");
  engine::FormatFields format;
  uint32_t dataSize = 0;
  if (file->Descend(form, nullptr, platform::kMmioFindRiff) != platform::kMmioOk ||
      engine::ReadFormatChunk(*file, form, format) != 0 ||
      engine::FindDataChunk(*file, form, dataSize) != 0) {
    throw AnalysisError("cannot read the audio: not a WAVE file this build can measure");
  }
  const uint32_t frameBytes = format.channels * ((format.bitsPerSample + 7u) / 8u);
  if (format.channels == 0 || format.sampleRate == 0 || frameBytes == 0) {
    throw AnalysisError("cannot read the audio: no channels or no sample rate");
  }
  length_ = {static_cast<int64_t>(dataSize / frameBytes), static_cast<int>(format.sampleRate),
             format.channels};
}

SoundFile::~SoundFile() = default;

MonoAudio SoundFile::ReadMono(double, double) {
  throw AnalysisError(kNoSound);
}

OnsetCurve OnsetStrength(const MonoAudio&, bool) {
  throw AnalysisError(kNoSound);
}

std::optional<HeardPitch> PitchOf(const MonoAudio&) {
  throw AnalysisError(kNoSound);
}

}  // namespace analysis
