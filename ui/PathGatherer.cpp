// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PathGatherer.h"

#include <QMetaObject>
#include <chrono>
#include <string>
#include <string_view>

#include "files/EnumFolders.h"
#include "platform/FileAttributes.h"
#include "platform/RunTimeError.h"
#include "platform/WaveName.h"
#include "platform/trap.h"

namespace ui {

namespace {
// Finds the wave files behind dropped paths on one worker thread and hands them over in batches.
// Work takes one drop at a time from the queue, Gather walks folders and tests single files, and
// Post queues each batch to the owner's thread, where Deliver emits it. Each batch carries the
// generation its drop began with; Stop raises the number, which ends a walk under way and makes
// late batches void.
constexpr const char* kModule = "PathGatherer";
// Files leave in batches: the list takes each batch in one go, and the
// window stays free between them.
constexpr qsizetype kBatchSize = 1024;
// No timer runs: the age is looked at when a file or path comes in, so a small batch may wait
// longer in a folder with few matches.
constexpr auto kBatchAge = std::chrono::milliseconds(50);
}  // namespace

PathGatherer::PathGatherer(QObject* parent) : QObject(parent) {
  worker_ = std::thread([this] { Work(); });
}

PathGatherer::~PathGatherer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  // Raised before the join, so that a long walk stops early instead of holding up the destructor.
  ++generation_;
  wake_.notify_all();
  worker_.join();
}

void PathGatherer::Enqueue(EachPath paths) {
  ++queued_;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(paths));
  }
  wake_.notify_one();
}

void PathGatherer::Stop() {
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
    // Raised under the lock in which the worker takes a drop and its number, so each drop falls
    // clearly before or after the stop.
    ++generation_;
  }
  // The counts can start afresh, because a stopped drop's last batch fails the generation test and
  // is not counted.
  queued_ = 0;
  done_ = 0;
}

void PathGatherer::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    const EachPath paths = std::move(queue_.front());
    queue_.pop_front();
    const quint64 generation = generation_;
    lock.unlock();
    QList<FoundFile> batch;
    auto since = std::chrono::steady_clock::now();
    paths([&](const QByteArray& path) {
      // The source may go on offering paths after a stop; each is passed over.
      if (generation != generation_) return;
      platform::trap::Traced(kModule, "Sub Gather", [&] { Gather(path, generation, batch); });
      if (batch.size() >= kBatchSize || std::chrono::steady_clock::now() - since >= kBatchAge) {
        Post(std::exchange(batch, {}), generation, false);
        since = std::chrono::steady_clock::now();
      }
    });
    // Posted even when empty, since its flag is what counts the drop as done.
    Post(std::move(batch), generation, true);
    lock.lock();
  }
}

void PathGatherer::Gather(const QByteArray& path, quint64 generation, QList<FoundFile>& batch) {
  std::string name = path.toStdString();
  uint32_t attributes = 0;
  try {
    attributes = platform::GetAttr(name);
  } catch (const platform::RunTimeError&) {
    return;  // gone or unreadable since the drag began: nothing to add
  }
  if (attributes & platform::kAttrDirectory) {
    // A folder typed with its trailing separator (as shell completion gives
    // it) would look missing to the walk.
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    files::EnumFolders finder;
    auto since = std::chrono::steady_clock::now();
    finder.OnFile([&](const std::string& file) {
      QByteArray bytes = QByteArray::fromStdString(file);
      // The id is taken before the bytes are moved into the batch.
      std::optional<FileId> id = IdOf(bytes);
      batch.append({std::move(bytes), id});
      if (batch.size() >= kBatchSize || std::chrono::steady_clock::now() - since >= kBatchAge) {
        Post(std::exchange(batch, {}), generation, false);
        since = std::chrono::steady_clock::now();
      }
    });
    finder.StopWhen([&] { return generation != generation_; });
    finder.Go(name, platform::kWavePattern);
  } else if (platform::IsWaveName(std::string_view(name))) {
    batch.append({path, IdOf(path)});
  }
}

void PathGatherer::Post(QList<FoundFile> batch, quint64 generation, bool dropDone) {
  if (batch.isEmpty() && !dropDone) return;
  QMetaObject::invokeMethod(
      this,
      [this, batch = std::move(batch), generation, dropDone] {
        Deliver(batch, generation, dropDone);
      },
      Qt::QueuedConnection);
}

void PathGatherer::Deliver(const QList<FoundFile>& batch, quint64 generation, bool dropDone) {
  // Checked here as well, because a batch may already have been waiting in the event queue when
  // Stop was called.
  if (generation != generation_) return;
  if (dropDone) ++done_;
  emit Found(batch);
  if (dropDone && !Busy()) emit Finished();
}

}  // namespace ui
