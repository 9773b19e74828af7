#include "platform/qt/WaveCheck.h"

#include <algorithm>
#include <cstdint>

#include "platform/ByteOrder.h"
#include "platform/mmio/MmioFile.h"

namespace platform::qt {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// 'fmt ' body, first 16 bytes (plus the sub-format for the extensible tag):
//   0 format tag  2 channels  4 sample rate  8 byte rate  12 block align
//   14 bits per sample  ... 24 sub-format GUID (first 2 bytes = format tag)
bool FormatPlayable(const unsigned char* fmt, uint32_t size) {
  if (size < 16) return false;
  uint16_t tag = LoadLe16(fmt);
  const uint16_t channels = LoadLe16(fmt + 2);
  const uint32_t rate = LoadLe32(fmt + 4);
  const uint16_t bits = LoadLe16(fmt + 14);
  if (tag == kFormatExtensible) {
    if (size < 26) return false;
    tag = LoadLe16(fmt + 24);
  }
  if (channels == 0 || rate == 0) return false;
  if (tag == kFormatPcm) return bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (tag == kFormatFloat) return bits == 32;
  return false;
}

}  // namespace

bool IsPlayableWave(const std::string& path) {
  auto file = MmioFile::Open(path, MmioFile::Access::Read);
  if (!file) return false;
  ChunkInfo form;
  if (file->Descend(form, nullptr, 0) != kMmioOk || form.ckid != StringToFOURCC("RIFF") ||
      form.fccType != StringToFOURCC("WAVE")) {
    return false;
  }
  // The data chunk must come after a usable format.
  ChunkInfo fmt;
  fmt.ckid = StringToFOURCC("fmt ");
  if (file->Descend(fmt, &form, kMmioFindChunk) != kMmioOk) return false;
  unsigned char body[40] = {};
  const auto want = static_cast<int32_t>(std::min<uint32_t>(fmt.cksize, sizeof body));
  if (file->Read(body, want) != want || !FormatPlayable(body, fmt.cksize)) return false;
  if (file->Ascend(fmt, 0) != kMmioOk) return false;
  ChunkInfo data;
  data.ckid = StringToFOURCC("data");
  return file->Descend(data, &form, kMmioFindChunk) == kMmioOk;
}

}  // namespace platform::qt
