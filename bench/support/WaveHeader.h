// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The benchmarks' WAVE files: a 44-byte header ahead of their audio.

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ByteOrder.h"

namespace bench {

inline constexpr uint64_t kWaveHeaderBytes = 44;

// RIFF/WAVE, fmt (16: stereo 16-bit 44100 Hz) and a data header for `audio`
// bytes of audio.
[[nodiscard]] inline std::vector<uint8_t> WaveHeader(uint64_t audio) {
  std::vector<uint8_t> h(kWaveHeaderBytes, 0);
  std::memcpy(h.data(), "RIFF", 4);
  platform::StoreLe32(&h[4], static_cast<uint32_t>(kWaveHeaderBytes - 8 + audio));
  std::memcpy(&h[8], "WAVEfmt ", 8);
  platform::StoreLe32(&h[16], 16);
  const uint8_t fmt[16] = {1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0};
  std::memcpy(&h[20], fmt, 16);
  std::memcpy(&h[36], "data", 4);
  platform::StoreLe32(&h[40], static_cast<uint32_t>(audio));
  return h;
}

}  // namespace bench
