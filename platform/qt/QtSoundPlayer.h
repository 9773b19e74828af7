// SPDX-License-Identifier: GPL-3.0-or-later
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

  // Says why nothing plays when the file is not a playable WAVE file or the
  // system has no audio output; otherwise starts playing.
  [[nodiscard]] PlayResult PlayAsync(const std::string& path) override;
  void Stop() override;
  [[nodiscard]] bool IsPlaying() const override;

 private:
  // One effect at a time: a new preview replaces the one still playing.
  QPointer<QSoundEffect> effect_;
  // The file being played, open by its own bytes: Qt Multimedia names it
  // through /proc/self/fd, so a name that is not valid UTF-8 plays too.
  int fd_ = -1;
};

}  // namespace platform::qt
