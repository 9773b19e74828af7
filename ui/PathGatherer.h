// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns dropped paths into the WAVE files to list, on a worker thread: a
// folder is walked, a .wav file taken as it is, anything else left alone.
// The window's drop returns at once; the files come back in batches, in the
// order the paths were given, one drop after the other, through `Found`.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "ui/FileList.h"
#include "ui/UriList.h"

namespace ui {

// A file found, with the real file behind it (when it could be looked at).
struct FoundFile {
  QByteArray path;
  std::optional<FileId> id;
};

class PathGatherer : public QObject {
  Q_OBJECT

 public:
  explicit PathGatherer(QObject* parent = nullptr);
  ~PathGatherer() override;

  // Queues one drop's paths (bytes), after the drops queued before; they
  // are gone through on the worker.
  void Enqueue(EachPath paths);
  // Ends the walk under way and forgets the drops queued; nothing more of
  // them is delivered.
  void Stop();
  // Drops queued since the last Stop whose files are not all delivered yet.
  [[nodiscard]] bool Busy() const { return done_ < queued_; }

 signals:
  // The next files found (possibly none, when a drop ends).
  void Found(const QList<ui::FoundFile>& files);
  // Every drop queued has been delivered.
  void Finished();

 private:
  void Work();
  void Gather(const QByteArray& path, quint64 generation, QList<FoundFile>& batch);
  void Post(QList<FoundFile> batch, quint64 generation, bool dropDone);
  void Deliver(const QList<FoundFile>& batch, quint64 generation, bool dropDone);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<EachPath> queue_;
  std::atomic<quint64> generation_{0};  // raised by Stop: older walks end, their files are dropped
  bool stopping_ = false;
  // Only on the window's thread.
  int queued_ = 0;  // drops queued since the last Stop
  int done_ = 0;    // and delivered whole
  std::thread worker_;
};

}  // namespace ui
