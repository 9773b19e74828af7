// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SmplChunk.h"

#include <algorithm>
#include <cmath>

#include "engine/AcidMode.h"
#include "engine/Notes.h"
#include "platform/ByteOrder.h"

namespace engine {

namespace {

// Builds, reads and updates sampler chunks. SmplValuesFor derives the note, period and optional
// loop from an acid record; NewSmpl puts them in a fresh chunk, UpdatedSmpl merges them into an
// existing one, and Encode and Decode convert between the struct and its bytes. The helper here
// needs at least one frame, as frames - 1 would wrap at zero, so both of its callers check that
// first.
SmplLoop WholeDataLoop(uint64_t frames) {
  SmplLoop loop;
  // The end is inclusive: 1000 frames give 999. Longer audio than the 32-bit field can express is
  // capped.
  loop.end = static_cast<uint32_t>(std::min<uint64_t>(frames - 1, UINT32_MAX));
  return loop;
}

}  // namespace

std::vector<uint8_t> SmplChunk::Encode() const {
  // Sized exactly up front, because the writes below advance p without bounds checks. Two loops
  // and 5 data bytes make 36 + 48 + 5 = 89.
  std::vector<uint8_t> body(kHeaderSize + kLoopSize * loops.size() + samplerData.size());
  uint8_t* p = body.data();
  const uint32_t header[] = {manufacturer,
                             product,
                             samplePeriod,
                             midiUnityNote,
                             midiPitchFraction,
                             smpteFormat,
                             smpteOffset,
                             static_cast<uint32_t>(loops.size()),
                             static_cast<uint32_t>(samplerData.size())};
  for (uint32_t v : header) {
    platform::StoreLe32(p, v);
    p += 4;
  }
  for (const auto& loop : loops) {
    for (uint32_t v :
         {loop.cuePointId, loop.type, loop.start, loop.end, loop.fraction, loop.playCount}) {
      platform::StoreLe32(p, v);
      p += 4;
    }
  }
  std::copy(samplerData.begin(), samplerData.end(), p);
  return body;
}

std::optional<SmplChunk> SmplChunk::Decode(const std::vector<uint8_t>& body) {
  if (body.size() < kHeaderSize) return std::nullopt;
  const uint8_t* p = body.data();
  auto at = [p](std::size_t offset) { return platform::LoadLe32(p + offset); };
  SmplChunk c;
  c.manufacturer = at(0);
  c.product = at(4);
  c.samplePeriod = at(8);
  c.midiUnityNote = at(12);
  c.midiPitchFraction = at(16);
  c.smpteFormat = at(20);
  c.smpteOffset = at(24);
  // Whole loops only: a 100-byte body has room for (100 - 36) / 24 = 2, so a claimed count of 5
  // becomes 2 and the sampler data starts at 84.
  const uint64_t room = (body.size() - kHeaderSize) / kLoopSize;
  const uint64_t count = std::min<uint64_t>(at(28), room);
  for (uint64_t i = 0; i < count; ++i) {
    const std::size_t o = kHeaderSize + kLoopSize * i;
    c.loops.push_back({at(o), at(o + 4), at(o + 8), at(o + 12), at(o + 16), at(o + 20)});
  }
  const std::size_t dataAt = kHeaderSize + kLoopSize * count;
  // The subtraction cannot wrap, since count never exceeds the room measured above.
  const std::size_t dataSize = std::min<std::size_t>(at(32), body.size() - dataAt);
  c.samplerData.assign(body.begin() + static_cast<std::ptrdiff_t>(dataAt),
                       body.begin() + static_cast<std::ptrdiff_t>(dataAt + dataSize));
  return c;
}

uint32_t SamplePeriod(uint32_t sampleRate) {
  if (sampleRate == 0) return 0;
  // A rate of 44100 gives 22675.74, stored as 22676.
  return static_cast<uint32_t>(std::llround(1e9 / sampleRate));
}

uint32_t UnityNote(const clsAcidSettings& acid, std::optional<int> ownMidiNote) {
  // A note outside the MIDI range counts as unknown and falls through to the acid root.
  if (ownMidiNote && *ownMidiNote >= 0 && *ownMidiNote <= 127) {
    return static_cast<uint32_t>(*ownMidiNote);
  }
  if ((acid.Mode() & kModeBitRootNote) && acid.MidiBase() >= 0 && acid.MidiBase() <= 127) {
    return static_cast<uint32_t>(acid.MidiBase());
  }
  return kMiddleC;
}

SmplValues SmplValuesFor(const clsAcidSettings& acid, uint32_t sampleRate, uint64_t frames,
                         std::optional<int> ownMidiNote) {
  SmplValues v;
  v.unityNote = UnityNote(acid, ownMidiNote);
  v.samplePeriod = SamplePeriod(sampleRate);
  if (KindOf(acid.Mode()) != AcidKind::kOneShot && frames > 0) v.loop = WholeDataLoop(frames);
  return v;
}

SmplChunk NewSmpl(const SmplValues& values) {
  SmplChunk c;
  c.samplePeriod = values.samplePeriod;
  c.midiUnityNote = values.unityNote;
  if (values.loop) c.loops.push_back(*values.loop);
  return c;
}

SmplChunk UpdatedSmpl(const SmplChunk& existing, const SmplValues& values, uint64_t frames) {
  SmplChunk c = existing;
  c.samplePeriod = values.samplePeriod;
  c.midiUnityNote = values.unityNote;
  c.midiPitchFraction = 0;
  if (values.loop) {
    SmplLoop loop = *values.loop;
    if (c.loops.empty()) {
      c.loops.push_back(loop);
    } else {
      // Cue points elsewhere in the file may refer to this id, so it outlives the replaced loop.
      loop.cuePointId = c.loops.front().cuePointId;
      c.loops.front() = loop;
    }
  } else if (!c.loops.empty() && frames > 0) {
    SmplLoop ours = WholeDataLoop(frames);
    ours.cuePointId = c.loops.front().cuePointId;
    // With the id copied over, equality tests the remaining fields, so a first loop with other
    // bounds, type, fraction or play count stays.
    if (c.loops.front() == ours) c.loops.erase(c.loops.begin());
  }
  return c;
}

}  // namespace engine
