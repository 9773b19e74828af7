// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small hand-made WAVE files.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ByteOrder.h"

namespace fixtures {

using Bytes = std::vector<uint8_t>;

inline void PutLe(Bytes& b, uint32_t v, int width = 4) {
  for (int i = 0; i < width; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline uint32_t GetLe32(const Bytes& b, std::size_t at) {
  return platform::LoadLe32(b.data() + at);
}

// A format chunk body of `size` bytes (16, 18, 40 or more) with format tag
// `tag`; the extensible tag (0xFFFE) gets `subTag` in its sub-format GUID
// and a size of 40 unless told.
inline Bytes FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                        uint32_t size = 16, uint16_t subTag = 1) {
  Bytes d;
  PutLe(d, tag, 2);
  PutLe(d, channels, 2);
  PutLe(d, rate);
  PutLe(d, rate * channels * bits / 8);
  PutLe(d, channels * bits / 8, 2);
  PutLe(d, bits, 2);
  if (size >= 18) PutLe(d, size >= 40 ? 22 : size - 18, 2);
  if (size >= 40) {
    PutLe(d, bits, 2);  // valid bits
    PutLe(d, 0, 4);     // channel mask
    PutLe(d, subTag, 2);
    for (uint8_t b :
         {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) {
      d.push_back(b);
    }
  }
  d.resize(size, 0);
  return d;
}

// A RIFF file assembled chunk by chunk; Bytes() sets the form size to the
// length minus 8 unless a size was forced.
class Wave {
 public:
  explicit Wave(const char* form = "WAVE") {
    Id("RIFF");
    PutLe(b_, 0);
    Id(form);
  }
  // A chunk whose size field is `claimed` (default: the data's length),
  // padded to even unless `pad` is false.
  Wave& Chunk(const char* id, const Bytes& data, std::optional<uint32_t> claimed = {},
              bool pad = true) {
    Id(id);
    PutLe(b_, claimed.value_or(static_cast<uint32_t>(data.size())));
    b_.insert(b_.end(), data.begin(), data.end());
    if (pad && data.size() % 2) b_.push_back(0);
    return *this;
  }
  Wave& Fmt(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t size = 16) {
    Bytes d;
    PutLe(d, 1, 2);
    PutLe(d, channels, 2);
    PutLe(d, rate);
    PutLe(d, rate * channels * bits / 8);
    PutLe(d, channels * bits / 8, 2);
    PutLe(d, bits, 2);
    d.resize(size, 0);
    return Chunk("fmt ", d);
  }
  // A format chunk as FormatBody makes it.
  Wave& Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t size = 16,
               uint16_t subTag = 1) {
    return Chunk("fmt ", FormatBody(tag, channels, rate, bits, size, subTag));
  }
  Wave& Data(uint32_t size, uint8_t fill = 0xA5) { return Chunk("data", Bytes(size, fill)); }
  Wave& Raw(const Bytes& tail) {
    extra_.insert(extra_.end(), tail.begin(), tail.end());
    return *this;
  }
  Wave& FormSize(uint32_t size) {
    formSize_ = size;
    return *this;
  }
  [[nodiscard]] Bytes Get() const {
    Bytes out = b_;
    platform::StoreLe32(&out[4], formSize_.value_or(static_cast<uint32_t>(b_.size() - 8)));
    out.insert(out.end(), extra_.begin(), extra_.end());
    return out;
  }

 private:
  // Byte by byte: GCC 12 warns falsely about vector::insert of short ranges.
  void Id(const char* id) {
    for (int i = 0; i < 4; ++i) b_.push_back(static_cast<uint8_t>(id[i]));
  }
  Bytes b_;
  Bytes extra_;
  std::optional<uint32_t> formSize_;
};

// The 1044-byte file: form size 1036, fmt (16) at 12, data (1000) at 36.
inline Bytes Plain1044() {
  return Wave().Fmt(2, 44100, 16).Data(1000).Get();
}

// The 32 bytes of an appended chunk with `body`.
template <class Body>
Bytes AcidChunk(const Body& body) {
  Bytes b = {'a', 'c', 'i', 'd', 24, 0, 0, 0};
  for (uint8_t v : body) b.push_back(v);
  return b;
}

}  // namespace fixtures
