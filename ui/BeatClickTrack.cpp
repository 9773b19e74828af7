// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/BeatClickTrack.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThreadPool>
#include <exception>

namespace ui {

// Renders previews in the background and owns the latest one. Render reserves a temporary file and
// hands the work to the thread pool; the outcome is posted to the main thread, where Take keeps
// the file and emits Ready, or deletes it. request_ numbers the calls, so that the result of an
// earlier one is recognised and dropped.
BeatClickTrack::BeatClickTrack(QObject* parent) : QObject(parent) {}

BeatClickTrack::~BeatClickTrack() {
  Forget();
}

void BeatClickTrack::Forget() {
  if (!file_.isEmpty()) QFile::remove(QString::fromLocal8Bit(file_));
  file_.clear();
}

void BeatClickTrack::Render(const QByteArray& path, const analysis::ClickGrid& grid) {
  const quint64 request = ++request_;
  // A name of our own (mode 0600) in the user's runtime folder, else the temporary one.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
  QTemporaryFile made(folder + QStringLiteral("/quorvane-preview-XXXXXX.wav"));
  // The file has to outlast this object, which goes at the end of Render while the worker still
  // has to write under that name.
  made.setAutoRemove(false);
  if (!made.open()) {
    emit Failed(path,
                QStringLiteral("no temporary file in %1: %2").arg(folder, made.errorString()));
    return;
  }
  const QByteArray rendered = QFile::encodeName(made.fileName());
  made.close();
  QPointer<BeatClickTrack> self(this);
  QThreadPool::globalInstance()->start([self, request, path, rendered, grid] {
    QString error;
    try {
      analysis::WriteWithClicks(path.toStdString(), rendered.toStdString(), grid);
    } catch (const std::exception& e) {
      error = QString::fromLocal8Bit(e.what());
    }
    // Posted to qApp, because this object may be gone by then; the QPointer is tested there, and a
    // file left without an owner is removed.
    QMetaObject::invokeMethod(
        qApp,
        [self, request, path, rendered, error] {
          if (self) {
            self->Take(request, path, rendered, error);
          } else {
            QFile::remove(QString::fromLocal8Bit(rendered));
          }
        },
        Qt::QueuedConnection);
  });
}

void BeatClickTrack::Take(quint64 request, const QByteArray& path, const QByteArray& rendered,
                          const QString& error) {
  // With two calls on the way, the first comes back as 1 while request_ is 2: its file goes and no
  // signal is sent.
  if (request != request_ || !error.isEmpty()) {
    QFile::remove(QString::fromLocal8Bit(rendered));
    if (request == request_) emit Failed(path, error);
    return;
  }
  // The one played before is not needed any more.
  Forget();
  file_ = rendered;
  emit Ready(rendered);
}

}  // namespace ui
