// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tagging one WAVE file in place with an acid chunk.

#include <cstdint>
#include <optional>
#include <string>

// The facade over the writing core (FileTag), which stands on the reader
// (WaveReader): calls go one way, from here down.

#include "engine/Confirm.h"
#include "engine/FileTag.h"
#include "engine/Outcome.h"
#include "engine/Prompter.h"
#include "engine/clsAcidSettings.h"
#include "platform/mmio/FileIo.h"

namespace engine {

// Tags `path`: appends a new acid chunk at the end of the WAVE form (or
// finishes one that an interrupted run left there), or overwrites the body
// of an existing 24-byte one, after asking about a read-only file and about
// re-tagging. A loop's tempo is derived from the file and stored in
// `settings`. Never throws: the outcome says what was done, or why not.
// On disk: appends 32 bytes (33 with a missing pad byte) and rewrites the
// form's size, or rewrites 24 body bytes; each step made durable before the
// next; may clear the read-only bit. A failed write is taken back.
[[nodiscard]] Outcome AcidizeFile(const std::string& path, clsAcidSettings& settings,
                                  int32_t& ReadOnlyState, int32_t& RetagState, Prompter& prompter,
                                  platform::FileIo& io = platform::SystemFileIo());

// What a file's acid chunk says, read without changing anything.
struct AcidChunkInfo {
  uint32_t size = 0;         // size field of the chunk
  clsAcidSettings settings;  // its body (only meaningful when size >= 24)
};
// The first acid chunk of the WAVE form of `path`, or nothing. Raises a
// RunTimeError, in the reason table's words, when the file cannot be opened
// or read, holds no WAVE form or its acid chunk is cut short.
[[nodiscard]] std::optional<AcidChunkInfo> ReadAcidChunk(const std::string& path);

}  // namespace engine
