// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the files' headers on a worker thread, so that the list's columns
// fill while the window stays responsive. Results come back on the thread
// that owns the reader, in batches, through the `Read` signal.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/FileFacts.h"
#include "ui/PathStore.h"

namespace ui {

struct ReadFacts {
  QByteArray path;
  FileFacts facts;
  QString problems;  // what the audit finds wrong with its tags, one per line
};

class FactsReader : public QObject {
  Q_OBJECT

 public:
  explicit FactsReader(QObject* parent = nullptr);
  ~FactsReader() override;

  // Queues `paths` (bytes in `store`) to be read, after those queued before.
  void Enqueue(std::shared_ptr<const PathStore> store, std::vector<QByteArrayView> paths);
  // Forgets everything queued and drops results not delivered yet.
  void Forget();
  // Nothing queued, being read or waiting for delivery.
  [[nodiscard]] bool Idle() const;

 signals:
  void Read(const QList<ui::ReadFacts>& results);

 private:
  void Work();
  [[nodiscard]] size_t QueuedLocked() const;
  void Deliver(QList<ReadFacts> results, quint64 generation);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  // Views into the list's store, which is kept until they are read: a
  // drop's 100,000 paths are queued without a copy of their bytes.
  struct Chunk {
    std::shared_ptr<const PathStore> store;
    std::vector<QByteArrayView> paths;
  };
  std::deque<Chunk> queue_;
  size_t next_ = 0;         // the next path to read in queue_.front()
  quint64 generation_ = 0;  // raised by Forget: older results are dropped
  int inFlight_ = 0;        // read or posted, not yet delivered
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace ui
