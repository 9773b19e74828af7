#include "platform/qt/WaveCheck.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "platform/ByteOrder.h"

namespace platform::qt {

namespace {

using platform::LoadLe16;
using platform::LoadLe32;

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
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  unsigned char header[12];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return false;

  bool formatOk = false;
  unsigned char chunk[8];
  // Walk the form's chunks; the data chunk must come after a usable format.
  while (in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) {
    const uint32_t size = LoadLe32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[40] = {};
      const uint32_t want = size < sizeof fmt ? size : static_cast<uint32_t>(sizeof fmt);
      if (!in.read(reinterpret_cast<char*>(fmt), want)) return false;
      formatOk = FormatPlayable(fmt, size);
      if (!formatOk) return false;
      in.seekg(static_cast<std::streamoff>(size - want + (size & 1u)), std::ios::cur);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      return formatOk;
    } else {
      in.seekg(static_cast<std::streamoff>(size) + (size & 1u), std::ios::cur);
    }
    if (!in) return false;
  }
  return false;
}

}  // namespace platform::qt
