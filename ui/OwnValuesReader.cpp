// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/OwnValuesReader.h"

#include <QMetaObject>
#include <algorithm>
#include <iterator>

namespace ui {

// Runs a small pool of threads that take paths from one queue, analyse them without holding the
// lock and send each result to the reader's own thread. The mutex guards the queue, the choice,
// the generation and the stop flag. Restart raises the generation, and a result stamped with an
// older one is dropped on arrival.
OwnValuesReader::OwnValuesReader(QObject* parent, Analyser analyse)
    : QObject(parent), analyse_(std::move(analyse)) {
  // Listening costs far more than reading headers: use the cores there are,
  // but leave the window's thread some room on a small machine.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  // An unknown core count reads as 0 and still gives one worker; 16 cores give four.
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

OwnValuesReader::~OwnValuesReader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  // Waits for files being analysed now; the workers use the other members until they end.
  for (auto& worker : workers_) worker.join();
}

void OwnValuesReader::Restart(const analysis::AutoChoice& choice) {
  std::lock_guard lock(mutex_);
  queue_.clear();
  choice_ = choice;
  ++generation_;
}

void OwnValuesReader::Enqueue(const QList<QByteArray>& paths) {
  if (paths.isEmpty()) return;
  {
    std::lock_guard lock(mutex_);
    queue_.insert(queue_.end(), paths.begin(), paths.end());
  }
  wake_.notify_all();
}

int OwnValuesReader::Forget(const QSet<QByteArray>& paths) {
  if (paths.isEmpty()) return 0;
  std::lock_guard lock(mutex_);
  const auto kept = std::remove_if(queue_.begin(), queue_.end(),
                                   [&](const QByteArray& path) { return paths.contains(path); });
  // Counted before the erase, which makes the leftover tail vanish. A path queued twice counts
  // twice.
  const auto forgotten = static_cast<int>(std::distance(kept, queue_.end()));
  queue_.erase(kept, queue_.end());
  return forgotten;
}

void OwnValuesReader::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    QByteArray path = std::move(queue_.front());
    queue_.pop_front();
    // Copied under one lock, so the stamp belongs to this very choice.
    const analysis::AutoChoice choice = choice_;
    const quint64 generation = generation_;
    lock.unlock();
    OwnValues values = OwnValuesOf(path, choice, analyse_);
    QMetaObject::invokeMethod(
        this,
        [this, path = std::move(path), values = std::move(values), generation] {
          {
            // The lock ends before the signal goes out, so a slot may call Restart or Enqueue,
            // which take the same mutex.
            std::lock_guard current(mutex_);
            if (generation != generation_) return;
          }
          emit Analysed(path, values);
        },
        Qt::QueuedConnection);
    lock.lock();
  }
}

}  // namespace ui
