#include "platform/qt/QtSoundPlayer.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QUrl>

#include "platform/qt/WaveCheck.h"

namespace platform::qt {

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer() {
  delete effect_.data();
}

bool QtSoundPlayer::PlayAsync(const std::string& path) {
  if (!IsPlayableWave(path)) return false;
  const QAudioDevice output = QMediaDevices::defaultAudioOutput();
  if (output.isNull()) return false;

  delete effect_.data();
  // Owned by the application as well, so it never outlives Qt.
  effect_ = new QSoundEffect(output, QCoreApplication::instance());
  effect_->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  // Loading is asynchronous; play() queues the start until the file is in.
  effect_->play();
  return true;
}

}  // namespace platform::qt
