#pragma once
// Tagging one WAVE file in place with an acid chunk.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/FileTag.h"
#include "engine/Outcome.h"
#include "engine/Prompter.h"
#include "engine/clsAcidSettings.h"
#include "platform/mmio/MmioFile.h"

namespace engine {

// Confirmation states of one batch: 0 ask, 3 do not ask again, -1 cancelled.
inline constexpr int32_t kStateAsk = 0;
inline constexpr int32_t kStateYesToAll = 3;
inline constexpr int32_t kStateCancelled = -1;

// Asks `prompter` the confirmation question and returns its answer code
// (1 Yes, 3 Yes to All, 2 No, -1 Cancel, 0 none). Traced: an error returns 0.
[[nodiscard]] int32_t GetConfirmReadOnly(Prompter& prompter, const std::string& title,
                                         const std::string& message);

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

// The fields of a 16-byte "fmt " chunk that the tempo needs.
struct FormatFields {
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t bitsPerSample = 0;
};

// Finds the format chunk in `form` from the position. 0 on success, -1 when
// there is none, its size is not 16 or it cannot be read; the position is at
// the end of the format chunk whenever one was found.
[[nodiscard]] int32_t ReadFormatChunk(platform::MmioFile& hmmio, const platform::ChunkInfo& form,
                                      FormatFields& format);
// Finds the data chunk in `form` from the position: 0 and its size, with the
// position at its end; -1 when there is none.
[[nodiscard]] int32_t FindDataChunk(platform::MmioFile& hmmio, const platform::ChunkInfo& form,
                                    uint32_t& dataSize);

// A loop's tempo: LoopBeats x 60 x rate / frames, frames rounded half to
// even; 120.0 when the format does not allow it.
[[nodiscard]] double LoopTempo(int32_t loopBeats, const FormatFields& format, uint32_t dataSize);

// What a file's acid chunk says, read without changing anything.
struct AcidChunkInfo {
  uint32_t size = 0;         // size field of the chunk
  clsAcidSettings settings;  // its body (only meaningful when size >= 24)
};
// The first acid chunk of the WAVE form of `path`, or nothing. Raises a
// RunTimeError when the file cannot be opened or holds no WAVE form.
[[nodiscard]] std::optional<AcidChunkInfo> ReadAcidChunk(const std::string& path);

}  // namespace engine
