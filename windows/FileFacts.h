#pragma once
// What the list shows about a file beside its name: the acid tag it holds,
// its length and its format, read from the headers only (never the audio).

#include <cstdint>
#include <string>

#include "engine/clsAcidSettings.h"

namespace windows {

struct FileFacts {
  enum class State : uint8_t {
    Unread,      // not read yet
    Read,        // a WAVE file; the fields below hold
    NotWave,     // no WAVE form (or its headers are cut short)
    Unreadable,  // cannot be opened
  };
  State state = State::Unread;
  uint16_t channels = 0;
  uint16_t bitsPerSample = 0;
  uint32_t sampleRate = 0;
  uint32_t dataBytes = 0;
  bool hasFormat = false;
  bool hasData = false;
  bool hasAcid = false;
  uint32_t acidSize = 0;  // size field of the acid chunk
  engine::clsAcidSettings acid;

  // Playing time in seconds; negative when the headers do not tell.
  [[nodiscard]] double Seconds() const;
};

// Reads the headers of `path` (bytes, as on disk). Never throws.
[[nodiscard]] FileFacts ReadFileFacts(const std::string& path);

}  // namespace windows
