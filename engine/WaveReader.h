// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one reader of WAVE files: a chunk index of the WAVE form and the
// decoder of its format chunk. Everything that needs a fact about a WAVE
// file (its tempo, length, format, acid chunk) reads it from here.
//
// Offsets are file offsets in bytes. A chunk on disk:
//
//   offset      4 bytes  identifier ("fmt ", "data", "LIST", ...)
//   offset + 4  4 bytes  size of the body, little-endian (header and pad
//                        byte not counted)
//   offset + 8  the body (BodyOffset); a "LIST" body starts with its type
//   a pad byte of 0 follows a body of odd size (End counts it)
//
// The WAVE form is the first top-level chunk "RIFF" whose body starts with
// "WAVE"; its sub-chunks start at FormOffset + 12 and the form ends at
// FormEnd = FormOffset + 8 + its size. The walk over the sub-chunks stops at
// FormEnd or where fewer than 8 bytes of the file are left (WalkEnd): that
// is where a new chunk is appended.
//
// Reads are buffered: the first 4 KiB of the file in one read, further
// blocks only while the walk goes on; audio is never read. An I/O error, or
// a file found shorter than its length at the open, is thrown as ReadError,
// never taken for "not there".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/Reasons.h"
#include "platform/mmio/FileIo.h"

namespace engine {

// A read failed with the system's error number, or found the file shorter
// than it was when opened (cut short by another program meanwhile).
class ReadError : public std::runtime_error {
 public:
  explicit ReadError(int err);
  [[nodiscard]] static ReadError CutShort();
  [[nodiscard]] int Errno() const { return errno_; }
  // CannotRead with the error number, or CutShortWhileRead.
  [[nodiscard]] Reason Code() const;
  [[nodiscard]] ReasonDetails Details() const { return WithErrno(errno_); }

 private:
  ReadError(int err, const std::string& words);
  int errno_;
};

// Where the reader's bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  [[nodiscard]] virtual uint64_t Length() const = 0;
  // Up to `count` bytes at `offset` (fewer only at the end of the source).
  // Throws ReadError.
  virtual std::size_t ReadAt(uint64_t offset, void* buffer, std::size_t count) = 0;
};

// Bytes held in memory (tests, and bytes read some other way).
class MemoryBytes final : public ByteSource {
 public:
  explicit MemoryBytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  [[nodiscard]] uint64_t Length() const override { return bytes_.size(); }
  std::size_t ReadAt(uint64_t offset, void* buffer, std::size_t count) override;

 private:
  std::vector<uint8_t> bytes_;
};

// An open file of a known length, read through `io` in blocks: the file's
// first block is kept; other reads go through one moving block that grows
// while reads follow each other.
class FileBytes final : public ByteSource {
 public:
  static constexpr std::size_t kFirstBlock = 4096;
  static constexpr std::size_t kLargestBlock = 64 * 1024;

  FileBytes(platform::FileIo& io, int fd, uint64_t length) : io_(io), fd_(fd), length_(length) {}
  [[nodiscard]] uint64_t Length() const override { return length_; }
  std::size_t ReadAt(uint64_t offset, void* buffer, std::size_t count) override;

 private:
  struct Block {
    uint64_t at = 0;
    std::vector<uint8_t> bytes;
    [[nodiscard]] bool Holds(uint64_t offset, std::size_t count) const {
      return offset >= at && offset + count <= at + bytes.size();
    }
  };
  void Fill(Block& block, uint64_t at, std::size_t count);

  platform::FileIo& io_;
  int fd_;
  uint64_t length_;
  Block first_;
  Block moving_;
  std::size_t nextBlock_ = kFirstBlock;
};

// The FOURCC of a 4-character identifier, as its bytes read little-endian.
[[nodiscard]] constexpr uint32_t ChunkId(std::string_view id) {
  uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto c = static_cast<uint8_t>(i < id.size() ? id[i] : ' ');
    v |= uint32_t{c} << (8 * i);
  }
  return v;
}

struct Chunk {
  uint32_t id = 0;        // ChunkId of the identifier
  uint64_t offset = 0;    // of the chunk's header
  uint32_t size = 0;      // as its size field says
  uint32_t listType = 0;  // a "LIST" chunk's type ("INFO", "adtl"), else 0
  bool cutShort = false;  // the file ends before the body does

  [[nodiscard]] uint64_t BodyOffset() const { return offset + 8; }
  // Just after the body and its pad byte: where the next chunk starts.
  [[nodiscard]] uint64_t End() const { return offset + 8 + size + (size & 1u); }
};

// What a format chunk says. Bits per sample is the container size (the
// field at body offset 14); an extensible format's valid bits are not used.
struct WaveFormat {
  enum class Kind { Pcm, Float, Other };
  uint16_t tag = 0;  // format tag as written (1, 3, 0xFFFE, ...)
  Kind kind = Kind::Other;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  // The frame count can be worked out from a data size: a 16-byte chunk
  // whatever its tag, or PCM / float (plain or extensible) in a larger one.
  bool lengthKnown = false;
};

// Decodes a format chunk body of `size` bytes. Nothing when it is shorter
// than 16 bytes.
[[nodiscard]] std::optional<WaveFormat> DecodeFormat(const uint8_t* body, std::size_t size);

// Frames in `dataSize` bytes: dataSize x 8 / (channels x bits), rounded to
// the nearest integer, a half to even. Nothing when the bits per sample are
// not whole bytes or a frame has no bits.
[[nodiscard]] std::optional<uint64_t> FrameCount(const WaveFormat& format, uint64_t dataSize);

// A loop's tempo from its length: beats x 60 x rate / frames, in double
// precision. Nothing for zero frames.
[[nodiscard]] std::optional<double> TempoFromFrames(int32_t loopBeats, uint32_t sampleRate,
                                                    uint64_t frames);

// The chunk index of a file's WAVE form.
class WaveIndex {
 public:
  // At most this many chunks are listed one by one; beyond that the walk
  // goes on but keeps only the first chunk of each identifier.
  static constexpr std::size_t kListedChunks = 65536;

  // Walks `source`. Throws ReadError.
  explicit WaveIndex(ByteSource& source);

  // A WAVE form was found; nothing below is meaningful otherwise.
  [[nodiscard]] bool IsWave() const { return isWave_; }
  // For a file that is not one: what it is instead, where its first bytes
  // tell (an RF64 or AIFF file named .wav), for Reason::NotWave.
  [[nodiscard]] ReasonDetails NotWaveDetails() const;
  [[nodiscard]] uint64_t FileLength() const { return length_; }
  [[nodiscard]] uint64_t FormOffset() const { return formOffset_; }
  // The form's size field (at FormOffset + 4).
  [[nodiscard]] uint32_t FormSize() const { return formSize_; }
  [[nodiscard]] uint64_t FormEnd() const { return formOffset_ + 8 + formSize_; }
  // Where the walk stopped: just after the last chunk (with its pad byte).
  [[nodiscard]] uint64_t WalkEnd() const { return walkEnd_; }
  // The last chunk the walk met, if any.
  [[nodiscard]] const Chunk* Last() const { return hasLast_ ? &last_ : nullptr; }

  // The form's chunks in file order (see kListedChunks).
  [[nodiscard]] const std::vector<Chunk>& Chunks() const { return chunks_; }
  // False when the form held more than kListedChunks chunks.
  [[nodiscard]] bool Complete() const { return complete_; }
  // The first chunk with identifier `id` ("fmt ", "data", "acid"), or null.
  [[nodiscard]] const Chunk* Find(std::string_view id) const;
  // Every listed chunk with identifier `id`, in file order.
  [[nodiscard]] std::vector<const Chunk*> FindAll(std::string_view id) const;

  // The body bytes of `chunk` that the file holds, at most `limit`.
  // Throws ReadError.
  [[nodiscard]] std::vector<uint8_t> Body(const Chunk& chunk, std::size_t limit = SIZE_MAX) const;
  // Up to `count` bytes at `offset`. Throws ReadError.
  [[nodiscard]] std::vector<uint8_t> Bytes(uint64_t offset, std::size_t count) const;

  // The decoded first format chunk, if any.
  [[nodiscard]] std::optional<WaveFormat> Format() const;
  // The size field of the first data chunk, if any.
  [[nodiscard]] std::optional<uint32_t> DataSize() const;
  // Frames of audio, when the format and the data chunk make it known.
  [[nodiscard]] std::optional<uint64_t> Frames() const;

 private:
  void Walk();

  ByteSource& source_;
  uint64_t length_ = 0;
  bool isWave_ = false;
  uint64_t formOffset_ = 0;
  uint32_t formSize_ = 0;
  uint64_t walkEnd_ = 0;
  Chunk last_;
  bool hasLast_ = false;
  std::vector<Chunk> chunks_;
  bool complete_ = true;
};

}  // namespace engine
