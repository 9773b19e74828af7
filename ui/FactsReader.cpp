// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FactsReader.h"

#include <QMetaObject>
#include <chrono>
#include <string>

namespace ui {

namespace {
// Results leave in batches: a view repaints once per batch, not per file.
constexpr int kBatchSize = 512;
constexpr auto kBatchAge = std::chrono::milliseconds(50);
}  // namespace

FactsReader::FactsReader(QObject* parent) : QObject(parent) {
  worker_ = std::thread([this] { Work(); });
}

FactsReader::~FactsReader() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep. The join then waits for the file being read, if there is one.
    stopping_ = true;
    queue_.clear();
    next_ = 0;
  }
  wake_.notify_all();
  worker_.join();
}

void FactsReader::Enqueue(std::shared_ptr<const PathStore> store,
                          std::vector<QByteArrayView> paths) {
  if (paths.empty()) return;
  {
    std::lock_guard lock(mutex_);
    inFlight_ += static_cast<int>(paths.size());
    queue_.push_back({std::move(store), std::move(paths)});
  }
  wake_.notify_one();
}

size_t FactsReader::QueuedLocked() const {
  size_t queued = 0;
  for (const Chunk& chunk : queue_) queued += chunk.paths.size();
  // The first next_ paths of the front chunk are already taken: chunks of 3 and 2 paths with next_
  // at 1 leave 4.
  return queued - next_;
}

void FactsReader::Forget() {
  std::lock_guard lock(mutex_);
  // Paths already taken stay counted here, since Deliver subtracts them when their batch arrives.
  inFlight_ -= static_cast<int>(QueuedLocked());
  queue_.clear();
  next_ = 0;
  ++generation_;
}

bool FactsReader::Idle() const {
  std::lock_guard lock(mutex_);
  return inFlight_ == 0;
}

void FactsReader::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    QList<ReadFacts> batch;
    const quint64 generation = generation_;
    const auto started = std::chrono::steady_clock::now();
    while (!stopping_ && !queue_.empty() && generation == generation_ &&
           batch.size() < kBatchSize && std::chrono::steady_clock::now() - started < kBatchAge) {
      Chunk& front = queue_.front();
      const QByteArrayView view = front.paths[next_];
      // Copied while the lock is held: popping the chunk below, or a Forget during the read, may
      // free the store that the view points into.
      std::string path(view.data(), static_cast<size_t>(view.size()));
      if (++next_ == front.paths.size()) {
        queue_.pop_front();
        next_ = 0;
      }
      // The disk is read without the lock, so Enqueue, Forget and Idle do not wait for a slow
      // file.
      lock.unlock();
      std::string problems;
      const FileFacts facts = ReadFileFacts(path, &problems);
      lock.lock();
      batch.append({QByteArray::fromStdString(path), facts,
                    QString::fromUtf8(problems.data(), static_cast<qsizetype>(problems.size()))});
    }
    // Posted even when forgotten meanwhile: delivery counts it out and drops it.
    lock.unlock();
    QMetaObject::invokeMethod(
        this,
        [this, batch = std::move(batch), generation]() mutable {
          Deliver(std::move(batch), generation);
        },
        Qt::QueuedConnection);
    lock.lock();
  }
}

void FactsReader::Deliver(QList<ReadFacts> results, quint64 generation) {
  {
    std::lock_guard lock(mutex_);
    // Counted out before the generations are compared, as a batch that is dropped must bring Idle
    // back to true as well.
    inFlight_ -= static_cast<int>(results.size());
    if (generation != generation_) return;
  }
  emit Read(results);
}

}  // namespace ui
