#pragma once
// The sound seam: starts playing a WAVE file asynchronously.

#include <memory>
#include <string>

namespace platform {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts playing `path` and returns at once; false when the file is not a
  // playable WAVE file or nothing can play it.
  [[nodiscard]] virtual bool PlayAsync(const std::string& path) = 0;
};

// The installed player; before one is installed, nothing can play.
[[nodiscard]] SoundPlayer& Sound();
std::unique_ptr<SoundPlayer> InstallSoundPlayer(std::unique_ptr<SoundPlayer> player);

}  // namespace platform
