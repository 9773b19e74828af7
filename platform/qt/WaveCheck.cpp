// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/WaveCheck.h"

#include <exception>

#include "engine/WaveFile.h"

namespace platform::qt {

// Decides from a file's chunk index and format fields, without touching the samples, whether
// QtSoundPlayer may start it.
bool IsPlayableWave(const std::string& path) {
  try {
    const auto wave = engine::WaveFile::Open(path);
    const engine::WaveIndex& index = wave->Index();
    if (!index.IsWave()) return false;
    const engine::Chunk* fmt = index.Find("fmt ");
    const engine::Chunk* data = index.Find("data");
    // The player reads the format before it meets the audio.
    if (!fmt || !data || data->offset < fmt->offset) return false;
    const auto format = index.Format();
    if (!format || format->channels == 0 || format->sampleRate == 0) return false;
    const uint16_t bits = format->bitsPerSample;
    using Kind = engine::WaveFormat::Kind;
    // Integer samples pass at four widths, float samples at one: 24-bit PCM is accepted, 12-bit
    // PCM and 64-bit float are refused.
    if (format->kind == Kind::Pcm) return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (format->kind == Kind::Float) return bits == 32;
    return false;
  } catch (const std::exception&) {
    // A file that cannot be opened or parsed counts as unplayable, so PlayAsync returns
    // UnplayableFormat instead of throwing.
    return false;
  }
}

}  // namespace platform::qt
