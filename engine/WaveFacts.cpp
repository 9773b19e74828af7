// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/WaveFacts.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteOrder.h"

namespace engine {

namespace {

// Turns the bodies of a WAVE file's chunks into plain facts. Add takes one chunk at a time, picks
// the branch by identifier and fills the matching optional; a filled optional also blocks later
// chunks of its kind. Frames and Seconds then work out the length from the stored format and data
// size, so they give nothing until both have been added. The Decode functions here check the
// body's length before they read from fixed offsets.
bool Is(const char id[4], const char* name) {
  return std::memcmp(id, name, 4) == 0;
}

// A fixed-width or zero-terminated text field: up to the first zero byte.
std::string Text(const uint8_t* p, std::size_t width) {
  const auto* end = std::find(p, p + width, uint8_t{0});
  return std::string(p, end);
}

}  // namespace

std::optional<InstChunk> InstChunk::Decode(const std::vector<uint8_t>& body) {
  if (body.size() < kSize) return std::nullopt;
  InstChunk c;
  c.unshiftedNote = body[0];
  c.fineTune = static_cast<int8_t>(body[1]);
  c.gain = static_cast<int8_t>(body[2]);
  c.lowNote = body[3];
  c.highNote = body[4];
  c.lowVelocity = body[5];
  c.highVelocity = body[6];
  return c;
}

std::optional<InfoTexts> InfoTexts::Decode(const std::vector<uint8_t>& body) {
  if (body.size() < 4 || std::memcmp(body.data(), "INFO", 4) != 0) return std::nullopt;
  InfoTexts t;
  std::size_t p = 4;
  while (p + 8 <= body.size()) {
    const char* id = reinterpret_cast<const char*>(body.data() + p);
    const uint32_t size = platform::LoadLe32(body.data() + p + 4);
    // A size field that runs past the body is clamped, so the text of a cut-off entry is kept as
    // far as it goes.
    const std::size_t have = std::min<std::size_t>(size, body.size() - p - 8);
    std::string value = Text(body.data() + p + 8, have);
    std::string* field = Is(id, "INAM")   ? &t.title
                         : Is(id, "IART") ? &t.artist
                         : Is(id, "ISFT") ? &t.software
                         : Is(id, "ICMT") ? &t.comment
                         : Is(id, "IGNR") ? &t.genre
                                          : nullptr;
    // An empty text does not count as taken: a later entry with the same identifier can still fill
    // the field.
    if (field && field->empty()) *field = std::move(value);
    // Entries are padded to even length: a size of 5 advances by 8 + 5 + 1 = 14.
    p += 8 + static_cast<std::size_t>(size) + (size & 1);
  }
  return t;
}

std::optional<BextChunk> BextChunk::Decode(const std::vector<uint8_t>& body) {
  if (body.size() < kTimeReferenceEnd) return std::nullopt;
  BextChunk c;
  c.description = Text(body.data(), 256);
  c.originator = Text(body.data() + 256, 32);
  // The low half comes first; the high half is widened before the shift, since shifting a 32-bit
  // value by 32 is undefined.
  c.timeReference = uint64_t{platform::LoadLe32(body.data() + 338)} |
                    uint64_t{platform::LoadLe32(body.data() + 342)} << 32;
  return c;
}

bool WaveFacts::WantsBody(const char id[4]) {
  for (const char* name : {"fmt ", "acid", "smpl", "inst", "LIST", "bext"}) {
    if (Is(id, name)) return true;
  }
  return false;
}

bool WaveFacts::WantsTagBody(const char id[4]) {
  return Is(id, "fmt ") || Is(id, "acid") || Is(id, "smpl");
}

void WaveFacts::Add(const char id[4], uint32_t size, const std::vector<uint8_t>& body) {
  if (Is(id, "fmt ") && !format && body.size() >= 16) {
    FormatFacts f;
    f.formatTag = platform::LoadLe16(body.data());
    f.channels = platform::LoadLe16(body.data() + 2);
    f.sampleRate = platform::LoadLe32(body.data() + 4);
    f.blockAlign = platform::LoadLe16(body.data() + 12);
    f.bitsPerSample = platform::LoadLe16(body.data() + 14);
    // The sub-format needs bytes 24 and 25. In a shorter body it stays 0, which FormatName shows
    // as "extensible format 0".
    if (f.formatTag == 0xFFFE && body.size() >= 26)
      f.subFormat = platform::LoadLe16(body.data() + 24);
    format = f;
  } else if (Is(id, "data") && !dataBytes) {
    dataBytes = size;
  } else if (Is(id, "acid") && !acid) {
    AcidFacts a;
    a.size = size;
    clsAcidSettings::Body bytes{};
    // A short body leaves the remaining bytes zero and a long one is cut; `size` still keeps the
    // field's own value.
    std::copy_n(body.begin(), std::min(body.size(), bytes.size()), bytes.begin());
    a.settings = clsAcidSettings(bytes);
    acid = a;
  } else if (Is(id, "smpl") && !smpl) {
    smpl = SmplChunk::Decode(body);
  } else if (Is(id, "inst") && !inst) {
    inst = InstChunk::Decode(body);
  } else if (Is(id, "LIST") && !info) {
    // A LIST of another type decodes to nothing and leaves `info` empty, so an INFO list after it
    // is still taken.
    info = InfoTexts::Decode(body);
  } else if (Is(id, "bext") && !bext) {
    bext = BextChunk::Decode(body);
  }
}

std::optional<uint64_t> WaveFacts::Frames() const {
  if (!format || !dataBytes) return std::nullopt;
  uint64_t frameBytes = format->blockAlign;
  // Without a block align, each sample is rounded up to whole bytes: 2 channels of 12 bits make 4
  // bytes.
  if (frameBytes == 0)
    frameBytes = uint64_t{format->channels} * ((format->bitsPerSample + 7u) / 8u);
  if (frameBytes == 0) return std::nullopt;
  // A partial frame is dropped, whereas FrameCount in WaveReader rounds to nearest: 11 bytes of
  // 4-byte frames give 2 here, 3 there.
  return *dataBytes / frameBytes;
}

std::optional<double> WaveFacts::Seconds() const {
  const auto frames = Frames();
  if (!frames || format->sampleRate == 0) return std::nullopt;
  return static_cast<double>(*frames) / format->sampleRate;
}

std::string FormatName(const FormatFacts& format) {
  auto name = [](uint16_t tag) -> std::string {
    switch (tag) {
      case 1:
        return "PCM";
      case 3:
        return "IEEE float";
      case 6:
        return "A-law";
      case 7:
        return "mu-law";
      default:
        return "format " + std::to_string(tag);
    }
  };
  if (format.formatTag == 0xFFFE) return "extensible " + name(format.subFormat);
  return name(format.formatTag);
}

}  // namespace engine
