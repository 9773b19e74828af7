// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound seam: starts playing a WAVE file asynchronously.

#include <memory>
#include <string>

namespace platform {

// What became of a request to play a file.
enum class PlayResult {
  Playing,           // started; it plays on in the background
  UnplayableFormat,  // not a WAVE file a simple player can play (or unreadable)
  NoOutputDevice,    // the system has no audio output to play it on
  Failed,            // anything else
};

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts playing `path` (bytes, as on disk) and returns at once.
  [[nodiscard]] virtual PlayResult PlayAsync(const std::string& path) = 0;
  // Stops what is playing; nothing when nothing is.
  virtual void Stop() {}
  // Still playing (or about to start) what PlayAsync last started.
  [[nodiscard]] virtual bool IsPlaying() const { return false; }
};

// A player that plays nothing, for programs without sound.
class SilentPlayer final : public SoundPlayer {
 public:
  [[nodiscard]] PlayResult PlayAsync(const std::string&) override { return PlayResult::Failed; }
};

}  // namespace platform
