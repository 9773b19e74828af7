#include "engine/clsAcidSettings.h"

#include <bit>
#include <cstring>

#include "platform/mmio/MmioFile.h"

namespace engine {

namespace {

template <class T>
T Load(const clsAcidSettings::Body& body, std::size_t offset) {
  using U = std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, int32_t, T>>;
  U raw = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) raw |= static_cast<U>(U{body[offset + i]} << (8 * i));
  return std::bit_cast<T>(raw);
}

template <class T>
void Store(clsAcidSettings::Body& body, std::size_t offset, T value) {
  using U = std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, int32_t, T>>;
  U raw = std::bit_cast<U>(value);
  for (std::size_t i = 0; i < sizeof(U); ++i)
    body[offset + i] = static_cast<uint8_t>(raw >> (8 * i));
}

}  // namespace

clsAcidSettings::clsAcidSettings() : body_{} {
  Store<int32_t>(body_, 0, 1);
  Store<int32_t>(body_, 12, 4);
  body_[16] = 4;
  body_[18] = 4;
  Store<float>(body_, 20, 120.0f);
}

int32_t clsAcidSettings::Mode() const {
  return Load<int32_t>(body_, 0);
}
void clsAcidSettings::SetMode(int32_t value) {
  Store(body_, 0, value);
}
int16_t clsAcidSettings::MidiBase() const {
  return Load<int16_t>(body_, 4);
}
void clsAcidSettings::SetMidiBase(int16_t value) {
  Store(body_, 4, value);
}
int32_t clsAcidSettings::LoopBeats() const {
  return Load<int32_t>(body_, 12);
}
void clsAcidSettings::SetLoopBeats(int32_t value) {
  Store(body_, 12, value);
}
float clsAcidSettings::Tempo() const {
  return Load<float>(body_, 20);
}
void clsAcidSettings::SetTempo(float value) {
  Store(body_, 20, value);
}
clsAcidSettings::Body clsAcidSettings::Contents() const {
  return body_;
}

bool clsAcidSettings::WriteData(platform::MmioFile& hmmio, bool CreateChunk) const {
  platform::ChunkInfo ck;
  ck.ckid = platform::StringToFOURCC("acid");
  ck.cksize = kBodySize;
  // A failure to begin the chunk shows up in the body write that follows.
  if (CreateChunk) (void)hmmio.CreateChunk(ck, 0);
  bool failed = hmmio.Write(body_.data(), kBodySize) < 0;
  // Ascend (or the flush) hands the bytes to the file, where a failure shows.
  if (CreateChunk) {
    failed = hmmio.Ascend(ck, 0) != platform::kMmioOk || failed;
  } else {
    failed = hmmio.Flush() != platform::kMmioOk || failed;
  }
  return !failed;
}

}  // namespace engine
