// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/acidize.h"

#include <algorithm>
#include <exception>

#include "engine/WaveFile.h"
#include "platform/RunTimeError.h"

namespace engine {

namespace {

// Tags one WAVE file by driving a FileTag through a fixed series of writes, and separately reads
// back the acid chunk a file already holds. Tagging reports through an Outcome. Reading turns
// WaveFileError and ReadError into the RunTimeError built here.
platform::RunTimeError AcidizeError(const std::string& description) {
  return platform::RunTimeError(platform::kAcidizeErrorNumber, "AcidizeFile", description);
}

}  // namespace

Outcome AcidizeFile(const std::string& path, clsAcidSettings& settings, int32_t& ReadOnlyState,
                    int32_t& RetagState, Prompter& prompter, platform::FileIo& io) {
  TagContext context{prompter, io, ReadOnlyState, RetagState};
  auto prepared = FileTag::Prepare(path, settings, context);
  // Prepare yields either a final Outcome, which ends the call before the four steps below, or the
  // FileTag to write with. The variant keeps owning the tag, so the reference holds until return.
  if (auto* outcome = std::get_if<Outcome>(&prepared)) return *outcome;
  FileTag& tag = *std::get<std::unique_ptr<FileTag>>(prepared);
  tag.WriteChunk();
  tag.SyncChunk();
  tag.WriteSize();
  tag.SyncSize();
  return tag.Close();
}

std::optional<AcidChunkInfo> ReadAcidChunk(const std::string& path) {
  try {
    const auto wave = WaveFile::Open(path);
    const WaveIndex& index = wave->Index();
    if (!index.IsWave()) throw WaveFileError(Reason::NotWave, index.NotWaveDetails());
    const Chunk* acid = index.Find("acid");
    if (!acid) return std::nullopt;
    AcidChunkInfo info;
    info.size = acid->size;
    // A shorter chunk, say 20 bytes, still reports its size but leaves the settings at their
    // defaults.
    if (acid->size >= clsAcidSettings::kBodySize) {
      const auto bytes = index.Body(*acid, clsAcidSettings::kBodySize);
      // The size field can promise more bytes than the file holds.
      if (bytes.size() != clsAcidSettings::kBodySize) {
        throw AcidizeError("its acid chunk is cut short by the end of the file");
      }
      clsAcidSettings::Body body{};
      std::copy(bytes.begin(), bytes.end(), body.begin());
      info.settings = clsAcidSettings(body);
    }
    return info;
  } catch (const WaveFileError& e) {
    throw AcidizeError(e.what());
  } catch (const ReadError& e) {
    throw AcidizeError(Describe(e.Code(), e.Details()));
  }
}

}  // namespace engine
