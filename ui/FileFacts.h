// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the list shows about a file beside its name: the acid tag it holds,
// its sampler chunk, its length and its format, read from the headers only
// (never the audio).

#include <cstdint>
#include <string>

#include "engine/clsAcidSettings.h"

namespace ui {

struct FileFacts {
  enum class State : uint8_t {
    Unread,      // not read yet
    Read,        // a WAVE file; the fields below hold
    NotWave,     // no WAVE form (or its headers are cut short)
    Unreadable,  // cannot be opened
  };
  State state = State::Unread;
  bool hasFormat = false;
  bool hasData = false;
  bool hasAcid = false;
  uint16_t channels = 0;
  uint16_t bitsPerSample = 0;
  uint32_t sampleRate = 0;
  uint32_t dataBytes = 0;
  uint64_t frames = 0;  // as the tagger counts them
  bool hasFrames = false;
  uint32_t acidSize = 0;  // size field of the acid chunk
  // The acid chunk's fields the list shows, not its whole body: every
  // listed file keeps these.
  int32_t acidMode = 0;
  int32_t acidBeats = 0;
  float acidTempo = 0;
  int16_t acidRoot = 0;
  // The sampler chunk's unity note and its first loop.
  bool hasSmpl = false;
  uint32_t smplUnityNote = 0;
  uint32_t smplLoops = 0;
  uint32_t smplLoopType = 0;  // of the first loop: 0 forward, 1 alternating, 2 backward
  uint32_t smplLoopStart = 0;
  uint32_t smplLoopEnd = 0;

  // Playing time in seconds; negative when the headers do not tell.
  [[nodiscard]] double Seconds() const;
  // The acid chunk's shown fields as a record.
  [[nodiscard]] engine::clsAcidSettings Acid() const;
  void SetAcid(const engine::clsAcidSettings& acid);
};

// Reads the headers of `path` (bytes, as on disk). Never throws. With
// `problems`, it is set to what the library audit finds wrong with the
// file's tags, one line each (empty when nothing is).
[[nodiscard]] FileFacts ReadFileFacts(const std::string& path, std::string* problems = nullptr);

}  // namespace ui
