// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Analyses the listed files for their own values on worker threads, so that
// the window stays responsive; results come back one by one on the thread
// that owns the reader, through the `Analysed` signal.

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "analysis/PerFileValues.h"
#include "ui/OwnValues.h"

namespace ui {

class OwnValuesReader : public QObject {
  Q_OBJECT

 public:
  explicit OwnValuesReader(QObject* parent = nullptr, Analyser analyse = {});
  ~OwnValuesReader() override;

  // Forgets everything queued or on its way and analyses for `choice` from now on.
  void Restart(const analysis::AutoChoice& choice);
  // Queues `paths`, after those queued before.
  void Enqueue(const QList<QByteArray>& paths);
  // Takes `paths` out of the queue (files no longer listed); returns how
  // many were still waiting. One being analysed now is reported all the same.
  int Forget(const QSet<QByteArray>& paths);

 signals:
  void Analysed(const QByteArray& path, const ui::OwnValues& values);

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<QByteArray> queue_;
  analysis::AutoChoice choice_;
  Analyser analyse_;
  quint64 generation_ = 0;  // raised by Restart: older results are dropped
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace ui
