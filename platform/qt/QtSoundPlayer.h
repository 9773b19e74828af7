#pragma once
// The sound seam on Qt Multimedia: QSoundEffect plays the file in the
// background once a synchronous check has found a playable WAVE file and an
// audio output device.

#include <QPointer>
#include <QSoundEffect>

#include "platform/Sound.h"

namespace platform::qt {

class QtSoundPlayer final : public platform::SoundPlayer {
 public:
  QtSoundPlayer();
  ~QtSoundPlayer() override;

  // False, without playing, when the file is not a playable WAVE file or the
  // system has no audio output; otherwise starts playing and returns true.
  [[nodiscard]] bool PlayAsync(const std::string& path) override;

 private:
  // One effect at a time: a new preview replaces the one still playing.
  QPointer<QSoundEffect> effect_;
};

}  // namespace platform::qt
