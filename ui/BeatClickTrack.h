// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview of a file with its beats: the file played twice with a soft
// click on every beat, rendered on a worker thread into a temporary WAVE
// file in the user's runtime folder, which lives until the next preview.

#include <QByteArray>
#include <QObject>
#include <QString>

#include "analysis/ClickTrack.h"

namespace ui {

class BeatClickTrack : public QObject {
  Q_OBJECT

 public:
  explicit BeatClickTrack(QObject* parent = nullptr);
  ~BeatClickTrack() override;

  // Renders `path` (bytes) with `grid`; Ready or Failed follows. A render
  // asked for meanwhile replaces this one.
  void Render(const QByteArray& path, const analysis::ClickGrid& grid);

 signals:
  void Ready(const QByteArray& rendered);
  void Failed(const QByteArray& path, const QString& why);

 private:
  void Take(quint64 request, const QByteArray& path, const QByteArray& rendered,
            const QString& error);
  void Forget();

  QByteArray file_;  // the last rendered file
  quint64 request_ = 0;
};

}  // namespace ui
