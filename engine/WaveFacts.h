// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything a WAVE file says about itself that quorvane shows and checks:
// its format, the acid and sampler chunks, and the instrument, INFO list
// and broadcast extension chunks that other programs write. Filled chunk
// by chunk from the bodies a chunk walk hands over.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/SmplChunk.h"
#include "engine/clsAcidSettings.h"

namespace engine {

class WaveIndex;

struct FormatFacts {
  uint16_t formatTag = 0;  // 1 PCM, 3 float, 0xFFFE extensible (see subFormat)
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t subFormat = 0;  // first two bytes of the extensible sub-format GUID
};

// "inst": 7 bytes, one each.
struct InstChunk {
  uint8_t unshiftedNote = 0;
  int8_t fineTune = 0;  // cents
  int8_t gain = 0;      // dB
  uint8_t lowNote = 0;
  uint8_t highNote = 0;
  uint8_t lowVelocity = 0;
  uint8_t highVelocity = 0;
  static constexpr std::size_t kSize = 7;
  [[nodiscard]] static std::optional<InstChunk> Decode(const std::vector<uint8_t>& body);
};

// The texts of a "LIST" chunk of type "INFO" that are shown.
struct InfoTexts {
  std::string title;     // INAM
  std::string artist;    // IART
  std::string software;  // ISFT
  std::string comment;   // ICMT
  std::string genre;     // IGNR
  // Nothing when the list is not an INFO list.
  [[nodiscard]] static std::optional<InfoTexts> Decode(const std::vector<uint8_t>& body);
};

// "bext", the broadcast extension:
//   0 description (256)  256 originator (32)  288 originator reference (32)
//   320 date (10)  330 time (8)  338 time reference, 64 bits in two halves
struct BextChunk {
  std::string description;
  std::string originator;
  uint64_t timeReference = 0;  // samples since midnight
  static constexpr std::size_t kTimeReferenceEnd = 346;
  // Nothing when the body is too short to hold the time reference.
  [[nodiscard]] static std::optional<BextChunk> Decode(const std::vector<uint8_t>& body);
};

struct AcidFacts {
  uint32_t size = 0;         // its size field
  clsAcidSettings settings;  // its body (what the body holds of 24 bytes)
};

struct WaveFacts {
  std::optional<FormatFacts> format;
  std::optional<uint64_t> dataBytes;
  // The bytes of that data chunk the file holds, when it ends before them.
  std::optional<uint64_t> dataHeld;
  std::optional<AcidFacts> acid;
  std::optional<SmplChunk> smpl;
  std::optional<InstChunk> inst;
  std::optional<InfoTexts> info;
  std::optional<BextChunk> bext;

  // The chunk ids whose bodies Add wants; other chunks need only their size.
  [[nodiscard]] static bool WantsBody(const char id[4]);
  // Only the chunks the tags and their audit are read from: format, acid, smpl.
  [[nodiscard]] static bool WantsTagBody(const char id[4]);
  // Takes in one chunk of the form. The first chunk of each kind counts, as
  // readers take the first; `size` is the size field, `body` what the file
  // holds of it (the data chunk's body is not needed).
  void Add(const char id[4], uint32_t size, const std::vector<uint8_t>& body);

  // Frames of audio, when the format and the data are known.
  [[nodiscard]] std::optional<uint64_t> Frames() const;
  // Length in seconds, when known.
  [[nodiscard]] std::optional<double> Seconds() const;
};

// The name of a format: "PCM", "IEEE float", "extensible PCM", ...
[[nodiscard]] std::string FormatName(const FormatFacts& format);

// The facts of the walked WAVE form `index`, from the bodies `wantsBody`
// asks for. Throws ReadError.
[[nodiscard]] WaveFacts FactsOf(const WaveIndex& index,
                                bool (*wantsBody)(const char id[4]) = &WaveFacts::WantsBody);

// The facts of the WAVE form of `path`, read without changing anything.
// Raises a RunTimeError when the file cannot be opened or read, or holds no
// WAVE form.
[[nodiscard]] WaveFacts ReadWaveFacts(const std::string& path);
}  // namespace engine
