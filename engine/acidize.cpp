#include "engine/acidize.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>

#include "platform/ByteOrder.h"
#include "platform/FileAttributes.h"
#include "platform/RunTimeError.h"
#include "platform/trap.h"

namespace engine {

namespace {

platform::RunTimeError AcidizeError(const std::string& description) {
  return platform::RunTimeError(platform::kAcidizeErrorNumber, "AcidizeFile", description);
}

void ThrowIfReadFailed(const platform::MmioFile& hmmio, [[maybe_unused]] const std::string& path) {
  if (hmmio.ReadFailed()) {
    throw AcidizeError("cannot read: " + std::string(std::strerror(hmmio.LastErrno())));
  }
}

}  // namespace

using platform::ChunkInfo;
using platform::MmioFile;

int32_t GetConfirmReadOnly(Prompter& prompter, const std::string& title,
                           const std::string& message) {
  int32_t result = kAnswerNone;
  platform::trap::Traced("acidize", "Function GetConfirmReadOnly",
                         [&] { result = prompter.Confirm(title, message); });
  return result;
}

int32_t ReadFormatChunk(MmioFile& hmmio, const ChunkInfo& form, FormatFields& format) {
  ChunkInfo fmt;
  fmt.ckid = platform::StringToFOURCC("fmt ");
  if (hmmio.Descend(fmt, &form, platform::kMmioFindChunk) != platform::kMmioOk) return -1;
  uint8_t bytes[16];
  const bool ok = fmt.cksize == sizeof bytes && hmmio.Read(bytes, sizeof bytes) == sizeof bytes;
  if (hmmio.Ascend(fmt, 0) != platform::kMmioOk || !ok) return -1;
  // fmt body: 0 format tag, 2 channels, 4 sample rate, 8 byte rate,
  // 12 block align, 14 bits per sample
  format.channels = platform::LoadLe16(bytes + 2);
  format.sampleRate = platform::LoadLe32(bytes + 4);
  format.bitsPerSample = platform::LoadLe16(bytes + 14);
  return 0;
}

int32_t FindDataChunk(MmioFile& hmmio, const ChunkInfo& form, uint32_t& dataSize) {
  ChunkInfo data;
  data.ckid = platform::StringToFOURCC("data");
  if (hmmio.Descend(data, &form, platform::kMmioFindChunk) != platform::kMmioOk) return -1;
  dataSize = data.cksize;
  return hmmio.Ascend(data, 0) == platform::kMmioOk ? 0 : -1;
}

double LoopTempo(int32_t loopBeats, const FormatFields& format, uint32_t dataSize) {
  const uint64_t bitsPerFrame = uint64_t{format.channels} * format.bitsPerSample;
  if (format.bitsPerSample % 8 != 0 || bitsPerFrame == 0) return 120.0;
  // The default rounding mode sends halves to the even neighbour.
  const double frames = std::nearbyint(double(dataSize) * 8.0 / double(bitsPerFrame));
  if (frames == 0) return 120.0;
  // Beats x 60 x rate can exceed 64 bits for any int32 beats. Beats x 60 is
  // exact in a double, and one correctly rounded multiplication gives the
  // nearest double to the exact product.
  const double product = static_cast<double>(int64_t{loopBeats} * 60) * format.sampleRate;
  return product / frames;
}

Outcome AcidizeFile(const std::string& path, clsAcidSettings& settings, int32_t& ReadOnlyState,
                    int32_t& RetagState, Prompter& prompter, platform::FileIo& io) {
  TagContext context{prompter, io, ReadOnlyState, RetagState};
  auto prepared = FileTag::Prepare(path, settings, context);
  if (auto* outcome = std::get_if<Outcome>(&prepared)) return *outcome;
  FileTag& tag = *std::get<std::unique_ptr<FileTag>>(prepared);
  tag.WriteChunk();
  tag.SyncChunk();
  tag.WriteSize();
  tag.SyncSize();
  return tag.Close();
}

std::optional<AcidChunkInfo> ReadAcidChunk(const std::string& path) {
  auto hmmio = MmioFile::Open(path, MmioFile::Access::Read);
  if (!hmmio) {
    // Open refuses anything but a regular file with EINVAL (or EISDIR).
    const int err = errno;
    throw AcidizeError(std::string("cannot open: ") +
                       (err == EINVAL ? "not a regular file" : std::strerror(err)));
  }
  ChunkInfo form;
  form.fccType = platform::StringToFOURCC("WAVE");
  if (hmmio->Descend(form, nullptr, platform::kMmioFindRiff) != platform::kMmioOk) {
    ThrowIfReadFailed(*hmmio, path);
    throw AcidizeError("not a WAVE file (no RIFF WAVE form)");
  }
  ChunkInfo acid;
  acid.ckid = platform::StringToFOURCC("acid");
  const bool found = hmmio->Descend(acid, &form, platform::kMmioFindChunk) == platform::kMmioOk;
  ThrowIfReadFailed(*hmmio, path);
  if (!found) return std::nullopt;
  AcidChunkInfo info;
  info.size = acid.cksize;
  clsAcidSettings::Body body{};
  if (acid.cksize >= clsAcidSettings::kBodySize) {
    if (hmmio->Read(body.data(), static_cast<int32_t>(body.size())) !=
        static_cast<int32_t>(body.size())) {
      ThrowIfReadFailed(*hmmio, path);
      throw AcidizeError("The acid chunk is cut short in " + path);
    }
    info.settings = clsAcidSettings(body);
  }
  return info;
}

}  // namespace engine
