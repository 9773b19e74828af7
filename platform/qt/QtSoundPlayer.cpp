// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtSoundPlayer.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QUrl>

#include "platform/qt/WaveCheck.h"

namespace platform::qt {

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer() {
  Stop();
}

void QtSoundPlayer::Stop() {
  delete effect_.data();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool QtSoundPlayer::IsPlaying() const {
  if (!effect_) return false;
  if (effect_->isPlaying()) return true;
  // Loading: play() has queued the start.
  const QSoundEffect::Status status = effect_->status();
  return status == QSoundEffect::Loading || status == QSoundEffect::Null;
}

PlayResult QtSoundPlayer::PlayAsync(const std::string& path) {
  if (!IsPlayableWave(path)) return PlayResult::UnplayableFormat;
  const QAudioDevice output = QMediaDevices::defaultAudioOutput();
  if (output.isNull()) return PlayResult::NoOutputDevice;

  Stop();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return PlayResult::UnplayableFormat;
  // Owned by the application as well, so it never outlives Qt.
  effect_ = new QSoundEffect(output, QCoreApplication::instance());
  effect_->setSource(QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(fd_)));
  // Loading is asynchronous; play() queues the start until the file is in.
  effect_->play();
  return PlayResult::Playing;
}

}  // namespace platform::qt
