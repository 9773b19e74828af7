// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The body of the RIFF "acid" chunk: 24 little-endian bytes.
//
//   offset width  field       new record
//    0      4     Mode        1
//    4      2     MidiBase    0
//    6      6     (unused)    0
//   12      4     LoopBeats   4
//   16      1     (set once)  4
//   17      1     (unused)    0
//   18      1     (set once)  4
//   19      1     (unused)    0
//   20      4     Tempo       120.0f
//
// Properties read and write their bytes directly, without validation.

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {
class MmioFile;
}

namespace engine {

class clsAcidSettings {
 public:
  static constexpr std::size_t kBodySize = 24;
  using Body = std::array<uint8_t, kBodySize>;

  clsAcidSettings();
  // A record holding `body` as it was read from a file.
  explicit clsAcidSettings(const Body& body) : body_(body) {}

  [[nodiscard]] int32_t Mode() const;
  void SetMode(int32_t value);
  [[nodiscard]] int16_t MidiBase() const;
  void SetMidiBase(int16_t value);
  [[nodiscard]] int32_t LoopBeats() const;
  void SetLoopBeats(int32_t value);
  [[nodiscard]] float Tempo() const;
  void SetTempo(float value);

  // A copy of the 24 bytes.
  [[nodiscard]] Body Contents() const;

  // Writes at the file's current position: with CreateChunk, a whole new
  // chunk ("acid", 24, body: 32 bytes); otherwise the 24 body bytes over an
  // existing chunk's data. The bytes are on their way to disk when it
  // returns. False when a write failed: the caller reports "error!".
  [[nodiscard]] bool WriteData(platform::MmioFile& hmmio, bool CreateChunk) const;

 private:
  Body body_;
};

}  // namespace engine
