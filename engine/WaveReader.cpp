// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/WaveReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>

#include "platform/ByteOrder.h"

namespace engine {

namespace {

constexpr uint32_t kRiff = ChunkId("RIFF");
constexpr uint32_t kList = ChunkId("LIST");
constexpr uint32_t kWave = ChunkId("WAVE");

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;

// The sub-format GUID of an extensible format is the plain format tag
// followed by these 14 bytes.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

WaveFormat::Kind KindOf(uint16_t tag) {
  if (tag == kTagPcm) return WaveFormat::Kind::Pcm;
  if (tag == kTagFloat) return WaveFormat::Kind::Float;
  return WaveFormat::Kind::Other;
}

}  // namespace

ReadError::ReadError(int err) : std::runtime_error(std::strerror(err)), errno_(err) {}

ReadError::ReadError(int err, const std::string& words) : std::runtime_error(words), errno_(err) {}

ReadError ReadError::CutShort() {
  return ReadError(0, Describe(Reason::CutShortWhileRead));
}

Reason ReadError::Code() const {
  return errno_ == 0 ? Reason::CutShortWhileRead : Reason::CannotRead;
}

std::size_t MemoryBytes::ReadAt(uint64_t offset, void* buffer, std::size_t count) {
  if (offset >= bytes_.size()) return 0;
  const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(count, bytes_.size() - offset));
  std::memcpy(buffer, bytes_.data() + offset, n);
  return n;
}

void FileBytes::Fill(Block& block, uint64_t at, std::size_t count) {
  block.at = at;
  block.bytes.resize(count);
  std::size_t done = 0;
  if (const int err =
          platform::ReadFully(io_, fd_, block.bytes.data(), count, static_cast<off_t>(at), done)) {
    block.bytes.clear();
    throw ReadError(err);
  }
  // A file cut shorter since its length was taken is no longer the file
  // whose length was taken: whatever it read as would mislead.
  if (done < count) {
    block.bytes.clear();
    throw ReadError::CutShort();
  }
}

std::size_t FileBytes::ReadAt(uint64_t offset, void* buffer, std::size_t count) {
  if (offset >= length_ || count == 0) return 0;
  count = static_cast<std::size_t>(std::min<uint64_t>(count, length_ - offset));
  auto copyFrom = [&](const Block& block) {
    const std::size_t from = static_cast<std::size_t>(offset - block.at);
    const std::size_t n = std::min(count, block.bytes.size() - from);
    std::memcpy(buffer, block.bytes.data() + from, n);
    return n;
  };
  if (first_.Holds(offset, count)) return copyFrom(first_);
  if (moving_.Holds(offset, count)) return copyFrom(moving_);
  if (first_.bytes.empty() && offset + count <= kFirstBlock) {
    Fill(first_, 0, static_cast<std::size_t>(std::min<uint64_t>(kFirstBlock, length_)));
    return first_.Holds(offset, count) ? copyFrom(first_) : 0;
  }
  if (count > kLargestBlock) {
    std::size_t done = 0;
    if (const int err =
            platform::ReadFully(io_, fd_, buffer, count, static_cast<off_t>(offset), done)) {
      throw ReadError(err);
    }
    if (done < count) throw ReadError::CutShort();
    return done;
  }
  // A walk over many small chunks reads on from the last block: larger
  // blocks then, so that the number of reads stays small.
  const bool follows = !moving_.bytes.empty() && offset >= moving_.at &&
                       offset <= moving_.at + moving_.bytes.size() + kLargestBlock;
  nextBlock_ = follows ? std::min(nextBlock_ * 2, kLargestBlock) : kFirstBlock;
  Fill(moving_, offset,
       static_cast<std::size_t>(std::min<uint64_t>(std::max(count, nextBlock_), length_ - offset)));
  if (moving_.bytes.empty()) return 0;
  return copyFrom(moving_);
}

std::optional<WaveFormat> DecodeFormat(const uint8_t* body, std::size_t size) {
  // Format chunk body (little-endian):
  //   0  format tag      2  channels        4  sample rate (frames/s)
  //   8  byte rate      12  block align    14  bits per sample (container)
  //  16  extra size (cbSize), from 18 bytes on
  //  18  valid bits     20  channel mask   24  sub-format GUID (16 bytes),
  //      for the extensible tag, from 40 bytes on
  if (size < 16) return std::nullopt;
  WaveFormat f;
  f.tag = platform::LoadLe16(body);
  f.channels = platform::LoadLe16(body + 2);
  f.sampleRate = platform::LoadLe32(body + 4);
  f.blockAlign = platform::LoadLe16(body + 12);
  f.bitsPerSample = platform::LoadLe16(body + 14);
  f.kind = KindOf(f.tag);
  if (f.tag == kTagExtensible) {
    f.kind = WaveFormat::Kind::Other;
    if (size >= 40 && std::memcmp(body + 26, kGuidTail, sizeof kGuidTail) == 0) {
      f.kind = KindOf(platform::LoadLe16(body + 24));
    }
  }
  // A 16-byte chunk has always been read this way, whatever its tag; a
  // larger one only for formats whose frames have a fixed number of bytes.
  f.lengthKnown = size == 16 || f.kind != WaveFormat::Kind::Other;
  return f;
}

std::optional<uint64_t> FrameCount(const WaveFormat& format, uint64_t dataSize) {
  const uint64_t bitsPerFrame = uint64_t{format.channels} * format.bitsPerSample;
  if (!format.lengthKnown || format.bitsPerSample % 8 != 0 || bitsPerFrame == 0) {
    return std::nullopt;
  }
  // The default rounding mode sends halves to the even neighbour.
  return static_cast<uint64_t>(
      std::nearbyint(static_cast<double>(dataSize) * 8.0 / static_cast<double>(bitsPerFrame)));
}

std::optional<double> TempoFromFrames(int32_t loopBeats, uint32_t sampleRate, uint64_t frames) {
  if (frames == 0) return std::nullopt;
  // Beats x 60 x rate can exceed 64 bits for any int32 beats. Beats x 60 is
  // exact in a double, and one correctly rounded multiplication gives the
  // nearest double to the exact product.
  const double product = static_cast<double>(int64_t{loopBeats} * 60) * sampleRate;
  return product / static_cast<double>(frames);
}

WaveIndex::WaveIndex(ByteSource& source) : source_(source), length_(source.Length()) {
  // The form is the first top-level "RIFF" chunk of type "WAVE"; other
  // top-level chunks before it are stepped over whole.
  uint64_t at = 0;
  while (at + 8 <= length_) {
    uint8_t header[12];
    const std::size_t n = source_.ReadAt(at, header, sizeof header);
    if (n < 8) break;
    const uint32_t id = platform::LoadLe32(header);
    const uint32_t size = platform::LoadLe32(header + 4);
    if (id == kRiff && n == 12 && platform::LoadLe32(header + 8) == kWave) {
      isWave_ = true;
      formOffset_ = at;
      formSize_ = size;
      Walk();
      return;
    }
    at += 8 + uint64_t{size} + (size & 1u);
  }
}

void WaveIndex::Walk() {
  const uint64_t end = FormEnd();
  uint64_t at = formOffset_ + 12;
  std::unordered_set<uint32_t> seen;
  while (at < end && at + 8 <= length_) {
    uint8_t header[12];
    const std::size_t n = source_.ReadAt(at, header, sizeof header);
    if (n < 8) break;
    Chunk c;
    c.id = platform::LoadLe32(header);
    c.offset = at;
    c.size = platform::LoadLe32(header + 4);
    if (c.id == kList && n == 12 && c.size >= 4) c.listType = platform::LoadLe32(header + 8);
    c.cutShort = c.BodyOffset() + c.size > length_;
    if (chunks_.size() < kListedChunks) {
      chunks_.push_back(c);
      seen.insert(c.id);
    } else {
      complete_ = false;
      if (seen.insert(c.id).second) chunks_.push_back(c);
    }
    last_ = c;
    hasLast_ = true;
    at = c.End();
  }
  walkEnd_ = at;
}

ReasonDetails WaveIndex::NotWaveDetails() const {
  const std::vector<uint8_t> start = Bytes(0, 12);
  const auto starts = [&](std::size_t at, const char* magic) {
    const std::size_t n = std::strlen(magic);
    return start.size() >= at + n && std::memcmp(start.data() + at, magic, n) == 0;
  };
  std::string what;
  if (length_ == 0) {
    what = "not a WAVE file: the file is empty";
  } else if ((starts(0, "RF64") || starts(0, "BW64")) && starts(8, "WAVE")) {
    what = std::string(starts(0, "RF64") ? "an RF64" : "a BW64") +
           " file (the 64-bit form of WAVE), which cannot be tagged; left as it is";
  } else if (starts(0, "RIFX") && starts(8, "WAVE")) {
    what = "a big-endian WAVE file (RIFX), which cannot be tagged; left as it is";
  } else if (starts(0, "FORM") && (starts(8, "AIFF") || starts(8, "AIFC"))) {
    what = "not a WAVE file but an AIFF file";
  } else if (starts(0, "fLaC")) {
    what = "not a WAVE file but a FLAC file";
  } else if (starts(0, "OggS")) {
    what = "not a WAVE file but an Ogg file";
  } else if (starts(0, "ID3")) {
    what = "not a WAVE file but an MP3 file";
  }
  return WithText(what);
}

const Chunk* WaveIndex::Find(std::string_view id) const {
  const uint32_t want = ChunkId(id);
  for (const auto& c : chunks_) {
    if (c.id == want) return &c;
  }
  return nullptr;
}

std::vector<const Chunk*> WaveIndex::FindAll(std::string_view id) const {
  const uint32_t want = ChunkId(id);
  std::vector<const Chunk*> found;
  for (const auto& c : chunks_) {
    if (c.id == want) found.push_back(&c);
  }
  return found;
}

std::vector<uint8_t> WaveIndex::Bytes(uint64_t offset, std::size_t count) const {
  if (offset >= length_) return {};
  count = static_cast<std::size_t>(std::min<uint64_t>(count, length_ - offset));
  std::vector<uint8_t> out(count);
  out.resize(source_.ReadAt(offset, out.data(), count));
  return out;
}

std::vector<uint8_t> WaveIndex::Body(const Chunk& chunk, std::size_t limit) const {
  return Bytes(chunk.BodyOffset(), static_cast<std::size_t>(std::min<uint64_t>(chunk.size, limit)));
}

std::optional<WaveFormat> WaveIndex::Format() const {
  const Chunk* fmt = Find("fmt ");
  if (!fmt) return std::nullopt;
  // The fields end at 40 bytes; a longer chunk's rest is not needed, and
  // the decoder still sees more than 16 bytes, which is what matters.
  const auto body = Body(*fmt, 40);
  if (body.size() < std::min<std::size_t>(fmt->size, 40)) return std::nullopt;
  return DecodeFormat(body.data(), body.size());
}

std::optional<uint32_t> WaveIndex::DataSize() const {
  const Chunk* data = Find("data");
  if (!data) return std::nullopt;
  return data->size;
}

std::optional<uint64_t> WaveIndex::Frames() const {
  const auto format = Format();
  const auto dataSize = DataSize();
  if (!format || !dataSize) return std::nullopt;
  return FrameCount(*format, *dataSize);
}

}  // namespace engine
