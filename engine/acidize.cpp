#include "engine/acidize.h"

#include <cmath>
#include <exception>

#include "platform/ByteOrder.h"
#include "platform/FileAttributes.h"
#include "platform/RunTimeError.h"
#include "platform/UiHost.h"
#include "platform/trap.h"

namespace engine {

namespace {

using platform::ChunkInfo;
using platform::MmioFile;

constexpr const char* kTitle = "Confirm Acidizing";
constexpr uint32_t kAcidSize = clsAcidSettings::kBodySize;
constexpr uint64_t kChunkBytes = 8 + kAcidSize;

platform::RunTimeError AcidizeError(const std::string& description) {
  return platform::RunTimeError(platform::kAcidizeErrorNumber, "AcidizeFile", description);
}

// The confirmation protocol for one question governed by `state`.
bool GoOn(int32_t& state, const std::string& message) {
  if (state == kStateYesToAll) return true;
  switch (GetConfirmReadOnly(kTitle, message)) {
    case platform::kConfirmYes:
      return true;
    case platform::kConfirmYesToAll:
      state = kStateYesToAll;
      return true;
    case platform::kConfirmCancel:
      state = kStateCancelled;
      return false;
    default:
      return false;
  }
}

// An I/O error while looking must not be mistaken for "not there": that
// would append a second chunk or tag with a wrong tempo.
void ThrowIfReadFailed(const MmioFile& hmmio, const std::string& path) {
  if (hmmio.ReadFailed()) throw AcidizeError("mmioRead failed on " + path);
}

// One call of AcidizeFile after the file is open.
class Tagging {
 public:
  Tagging(MmioFile& hmmio, const std::string& path, clsAcidSettings& settings)
      : hmmio_(hmmio), path_(path), settings_(settings) {}

  void Run(int32_t& RetagState) {
    form_.fccType = platform::StringToFOURCC("WAVE");
    if (hmmio_.Descend(form_, nullptr, platform::kMmioFindRiff) != platform::kMmioOk) {
      ThrowIfReadFailed(hmmio_, path_);
      throw AcidizeError("mmioDescend failed on " + path_);
    }
    firstChunk_ = hmmio_.Tell();

    const int32_t mode = settings_.Mode();
    if (mode == 20 || mode == 22) DeriveTempo();

    hmmio_.Seek(static_cast<int64_t>(firstChunk_), platform::kSeekSet);
    ChunkInfo acid;
    acid.ckid = platform::StringToFOURCC("acid");
    const bool found = hmmio_.Descend(acid, &form_, platform::kMmioFindChunk) == platform::kMmioOk;
    ThrowIfReadFailed(hmmio_, path_);
    if (found) {
      Retag(acid, RetagState);
    } else {
      Append();
    }
    Close();
  }

 private:
  void DeriveTempo() {
    double tempo = 120.0;
    FormatFields format;
    uint32_t dataSize = 0;
    hmmio_.Seek(static_cast<int64_t>(firstChunk_), platform::kSeekSet);
    if (ReadFormatChunk(hmmio_, form_, format) == 0 &&
        FindDataChunk(hmmio_, form_, dataSize) == 0) {
      tempo = LoopTempo(settings_.LoopBeats(), format, dataSize);
    }
    ThrowIfReadFailed(hmmio_, path_);
    settings_.SetTempo(static_cast<float>(tempo));
  }

  void Retag(const ChunkInfo& acid, int32_t& RetagState) {
    if (acid.cksize != kAcidSize) return;
    // The chunk is cut short by the end of the file: writing its body would
    // make up bytes the file never had.
    if (acid.dwDataOffset + kAcidSize > hmmio_.Size()) {
      ShowWriteError();
      return;
    }
    if (!GoOn(RetagState, "Are you sure you want to re-Acidize the file '" + path_ + "'?")) return;
    hmmio_.Seek(static_cast<int64_t>(acid.dwDataOffset), platform::kSeekSet);
    settings_.WriteData(hmmio_, false);
    reported_ = hmmio_.WriteFailed();
  }

  void Append() {
    hmmio_.Seek(static_cast<int64_t>(firstChunk_), platform::kSeekSet);
    ChunkInfo sub;
    while (hmmio_.Descend(sub, &form_, 0) == platform::kMmioOk) hmmio_.Ascend(sub, 0);
    ThrowIfReadFailed(hmmio_, path_);
    const uint64_t end = hmmio_.Tell();
    const uint64_t length = hmmio_.Size();
    if (end + 8 <= length) return;  // data beyond the WAVE form stays untouched
    // One byte short is an odd last chunk without its pad byte; anything
    // more is a chunk claiming bytes the file does not hold.
    if (end > length + 1) {
      ShowWriteError();
      return;
    }
    const uint64_t formStart = form_.dwDataOffset - 8;
    if (end + kChunkBytes - form_.dwDataOffset > UINT32_MAX) {
      throw AcidizeError("The WAVE form would grow beyond 4 GiB on " + path_);
    }
    const uint32_t oldSize = form_.cksize;
    if (end == length + 1) {
      const uint8_t pad = 0;
      hmmio_.Seek(static_cast<int64_t>(length), platform::kSeekSet);
      hmmio_.Write(&pad, 1);
    } else {
      hmmio_.Seek(static_cast<int64_t>(end), platform::kSeekSet);
    }
    settings_.WriteData(hmmio_, true);
    bool ok = !hmmio_.WriteFailed();
    reported_ = !ok;
    if (ok) {
      // The form's size is written only once the chunk is on disk.
      form_.dwFlags |= platform::kMmioDirty;
      ok = hmmio_.Ascend(form_, 0) == platform::kMmioOk;
      if (!ok) ShowWriteError();
    }
    if (!ok) Undo(formStart, oldSize, std::min(end, length), length);
  }

  // Best effort after a failed append, which was already reported: put the
  // old size back and cut off what was added after the old end of the file.
  void Undo(uint64_t formStart, uint32_t oldSize, uint64_t chunkStart, uint64_t length) {
    hmmio_.ClearErrors();
    uint8_t bytes[4];
    platform::StoreLe32(bytes, oldSize);
    hmmio_.Seek(static_cast<int64_t>(formStart + 4), platform::kSeekSet);
    hmmio_.Write(bytes, 4);
    (void)hmmio_.Flush();
    if (chunkStart >= length) (void)hmmio_.Truncate(length);
    hmmio_.ClearErrors();
  }

  void Close() {
    if (hmmio_.Close() != platform::kMmioOk && !reported_) ShowWriteError();
  }

  void ShowWriteError() {
    platform::MsgBox("error!");
    reported_ = true;
  }

  MmioFile& hmmio_;
  const std::string& path_;
  clsAcidSettings& settings_;
  ChunkInfo form_;
  uint64_t firstChunk_ = 0;
  bool reported_ = false;
};

}  // namespace

int32_t GetConfirmReadOnly(const std::string& title, const std::string& message) {
  int32_t result = platform::kConfirmNone;
  platform::trap::Traced("acidize", "Function GetConfirmReadOnly",
                         [&] { result = platform::Ui().Confirm(title, message); });
  return result;
}

int32_t ReadFormatChunk(MmioFile& hmmio, const ChunkInfo& form, FormatFields& format) {
  ChunkInfo fmt;
  fmt.ckid = platform::StringToFOURCC("fmt ");
  if (hmmio.Descend(fmt, &form, platform::kMmioFindChunk) != platform::kMmioOk) return -1;
  uint8_t bytes[16];
  const bool ok = fmt.cksize == sizeof bytes && hmmio.Read(bytes, sizeof bytes) == sizeof bytes;
  hmmio.Ascend(fmt, 0);
  if (!ok) return -1;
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
  hmmio.Ascend(data, 0);
  return 0;
}

double LoopTempo(int32_t loopBeats, const FormatFields& format, uint32_t dataSize) {
  const uint64_t bitsPerFrame = uint64_t{format.channels} * format.bitsPerSample;
  if (format.bitsPerSample % 8 != 0 || bitsPerFrame == 0) return 120.0;
  // The default rounding mode sends halves to the even neighbour.
  const double frames = std::nearbyint(double(dataSize) * 8.0 / double(bitsPerFrame));
  if (frames == 0) return 120.0;
  // Beats x 60 x rate can exceed 64 bits for any int32 beats.
  const __int128 product = static_cast<__int128>(loopBeats) * 60 * format.sampleRate;
  return static_cast<double>(product) / frames;
}

void AcidizeFile(const std::string& path, clsAcidSettings& settings, int32_t& ReadOnlyState,
                 int32_t& RetagState) {
  try {
    const uint32_t attributes = platform::GetAttr(path);
    if (attributes & platform::kAttrReadOnly) {
      if (!GoOn(ReadOnlyState,
                "Are you sure you want to Acidize the read-only file '" + path + "'?")) {
        return;
      }
      platform::SetAttr(path, attributes & ~platform::kAttrReadOnly);
    }
    auto hmmio = MmioFile::Open(path);
    if (!hmmio) throw AcidizeError("mmioOpen failed on " + path);
    Tagging(*hmmio, path, settings).Run(RetagState);
  } catch (const platform::RunTimeError& e) {
    platform::MsgBox(e.Description(), platform::MsgIcon::Critical, "Error");
  } catch (const std::exception& e) {
    platform::MsgBox(e.what(), platform::MsgIcon::Critical, "Error");
  }
}

std::optional<AcidChunkInfo> ReadAcidChunk(const std::string& path) {
  auto hmmio = MmioFile::Open(path, MmioFile::Access::Read);
  if (!hmmio) throw AcidizeError("mmioOpen failed on " + path);
  ChunkInfo form;
  form.fccType = platform::StringToFOURCC("WAVE");
  if (hmmio->Descend(form, nullptr, platform::kMmioFindRiff) != platform::kMmioOk) {
    ThrowIfReadFailed(*hmmio, path);
    throw AcidizeError("mmioDescend failed on " + path);
  }
  ChunkInfo acid;
  acid.ckid = platform::StringToFOURCC("acid");
  const bool found = hmmio->Descend(acid, &form, platform::kMmioFindChunk) == platform::kMmioOk;
  ThrowIfReadFailed(*hmmio, path);
  if (!found) return std::nullopt;
  AcidChunkInfo info;
  info.size = acid.cksize;
  clsAcidSettings::Body body{};
  if (acid.cksize >= kAcidSize) {
    if (hmmio->Read(body.data(), kAcidSize) != static_cast<int32_t>(kAcidSize)) {
      ThrowIfReadFailed(*hmmio, path);
      throw AcidizeError("The acid chunk is cut short in " + path);
    }
    info.settings = clsAcidSettings(body);
  }
  return info;
}

}  // namespace engine
