// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/clsAcidSettings.h"

#include <bit>

#include "engine/AcidMode.h"
#include "platform/ByteOrder.h"
#include "platform/mmio/MmioFile.h"

namespace engine {

namespace {

using platform::LoadLe16;
using platform::LoadLe32;
using platform::StoreLe16;
using platform::StoreLe32;

}  // namespace

// Keeps an acid record as the very 24 bytes that go to disk: each property decodes or encodes its
// own offset in body_, and WriteData sends the array out unchanged. The little-endian helpers keep
// that layout the same on any host. A new record starts zeroed, so the constructor sets just the
// fields that differ from zero.
clsAcidSettings::clsAcidSettings() : body_{} {
  SetMode(kModeOneShot);
  SetLoopBeats(4);
  body_[16] = 4;
  body_[18] = 4;
  SetTempo(120.0f);
}

int32_t clsAcidSettings::Mode() const {
  return static_cast<int32_t>(LoadLe32(&body_[0]));
}
void clsAcidSettings::SetMode(int32_t value) {
  StoreLe32(&body_[0], static_cast<uint32_t>(value));
}
int16_t clsAcidSettings::MidiBase() const {
  // The cast restores the sign: stored bytes FF FF read back as -1.
  return static_cast<int16_t>(LoadLe16(&body_[4]));
}
void clsAcidSettings::SetMidiBase(int16_t value) {
  StoreLe16(&body_[4], static_cast<uint16_t>(value));
}
int32_t clsAcidSettings::LoopBeats() const {
  return static_cast<int32_t>(LoadLe32(&body_[12]));
}
void clsAcidSettings::SetLoopBeats(int32_t value) {
  StoreLe32(&body_[12], static_cast<uint32_t>(value));
}
float clsAcidSettings::Tempo() const {
  return std::bit_cast<float>(LoadLe32(&body_[20]));
}
void clsAcidSettings::SetTempo(float value) {
  // Stores the float's bit pattern, not a converted number: 120.0f is 0x42F00000, so the bytes are
  // 00 00 F0 42.
  StoreLe32(&body_[20], std::bit_cast<uint32_t>(value));
}
clsAcidSettings::Body clsAcidSettings::Contents() const {
  return body_;
}

bool clsAcidSettings::WriteData(platform::MmioFile& hmmio, bool CreateChunk) const {
  platform::ChunkInfo ck;
  ck.ckid = platform::StringToFOURCC("acid");
  ck.cksize = kBodySize;
  if (CreateChunk && hmmio.CreateChunk(ck, 0) != platform::kMmioOk) return false;
  bool failed = hmmio.Write(body_.data(), kBodySize) < 0;
  // Ascend (or the flush) hands the bytes to the file, where a failure shows.
  if (CreateChunk) {
    // The call stands left of || so that it runs even after a failed Write; with the operands
    // swapped, the chunk would not be ascended.
    failed = hmmio.Ascend(ck, 0) != platform::kMmioOk || failed;
  } else {
    failed = hmmio.Flush() != platform::kMmioOk || failed;
  }
  return !failed;
}

}  // namespace engine
