// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sampler chunk ("smpl"), which samplers read for a sample's root note
// and loop points. Body, little-endian:
//
//   0  manufacturer        4  product         8  sample period (ns)
//  12  MIDI unity note    16  pitch fraction 20  SMPTE format
//  24  SMPTE offset       28  loop count     32  sampler data size
//  36  loops, 24 bytes each:
//        0 cue point id  4 type (0 forward)  8 start  12 end (frames,
//        inclusive)  16 fraction  20 play count (0 endless)
//  then the sampler data.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/clsAcidSettings.h"

namespace engine {

struct SmplLoop {
  uint32_t cuePointId = 0;
  uint32_t type = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t fraction = 0;
  uint32_t playCount = 0;

  friend bool operator==(const SmplLoop&, const SmplLoop&) = default;
};

struct SmplChunk {
  static constexpr uint32_t kHeaderSize = 36;
  static constexpr uint32_t kLoopSize = 24;

  uint32_t manufacturer = 0;
  uint32_t product = 0;
  uint32_t samplePeriod = 0;
  uint32_t midiUnityNote = 60;
  uint32_t midiPitchFraction = 0;
  uint32_t smpteFormat = 0;
  uint32_t smpteOffset = 0;
  std::vector<SmplLoop> loops;
  std::vector<uint8_t> samplerData;

  friend bool operator==(const SmplChunk&, const SmplChunk&) = default;

  // The body; its size is 36 + 24 x loops + sampler data.
  [[nodiscard]] std::vector<uint8_t> Encode() const;
  // Nothing when the body is shorter than its header. Loops and sampler data
  // are taken as far as the body holds them: a count that claims more loops
  // than there are bytes for is cut down to what is there.
  [[nodiscard]] static std::optional<SmplChunk> Decode(const std::vector<uint8_t>& body);
};

// Nanoseconds per frame, 1e9 / rate rounded to the nearest; 0 for rate 0.
[[nodiscard]] uint32_t SamplePeriod(uint32_t sampleRate);

// The unity note written beside an acid body: the file's own note with its
// octave when known (G#1 is 32), else the acid root's MIDI note when the
// root-note bit is set, else middle C.
[[nodiscard]] uint32_t UnityNote(const clsAcidSettings& acid, std::optional<int> ownMidiNote);

// What the sampler chunk beside `acid` says about a file of `frames` frames
// at `sampleRate`: loops and disk-based tracks get one forward loop over the
// whole data (none when there is no audio), one-shots none.
struct SmplValues {
  uint32_t unityNote = 60;
  uint32_t samplePeriod = 0;
  std::optional<SmplLoop> loop;
};
[[nodiscard]] SmplValues SmplValuesFor(const clsAcidSettings& acid, uint32_t sampleRate,
                                       uint64_t frames, std::optional<int> ownMidiNote);

// A new chunk: manufacturer and product 0, pitch fraction 0.
[[nodiscard]] SmplChunk NewSmpl(const SmplValues& values);

// An existing chunk brought up to `values`: its manufacturer, product, SMPTE
// fields, sampler data and every loop but the first are kept. The first loop
// becomes ours (keeping its cue point id); a one-shot drops the first loop
// only when it is the whole-data forward loop a loop tag of ours left.
[[nodiscard]] SmplChunk UpdatedSmpl(const SmplChunk& existing, const SmplValues& values,
                                    uint64_t frames);

}  // namespace engine
