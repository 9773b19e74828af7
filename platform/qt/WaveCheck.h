// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A quick look at a file's headers: can a simple WAVE player play it?

#include <string>

namespace platform::qt {

// True when `path` is a RIFF/WAVE file with a 'fmt ' chunk describing PCM
// (8, 16, 24 or 32 bits) or 32-bit float samples, at least one channel and a
// non-zero sample rate, followed by a 'data' chunk. Reads only the headers.
[[nodiscard]] bool IsPlayableWave(const std::string& path);

}  // namespace platform::qt
