// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/TagBatch.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>

#include "engine/Confirm.h"
#include "platform/OpenFiles.h"

namespace engine {

// Why groups and syncfs: on 5,000 small files (ext4, busy machine) one
// fdatasync per file took 15-21 s against 0.4-0.5 s for the bare calls.
// Groups of 512 with two syncfs barriers each took 0.35-0.98 s; 64 threads
// each doing chunk, fdatasync, size, fdatasync took 0.52-0.75 s. Barriers
// cost as little on one thread, keep questions and reports in file order
// without locks, and need only one descriptor per pending file. syncfs also
// flushes other programs' data on the same file system; the groups keep that
// cost to a few barriers per batch.
std::size_t TagBatch::GroupLimit() {
  constexpr std::size_t kMaxGroup = 4096;
  // A desktop's usual soft limit of 1,024 descriptors would make groups of
  // 256 and four times the barriers: raise it as far as the groups need and
  // the hard limit allows.
  const std::size_t limit = platform::RaiseOpenFileLimit(4 * kMaxGroup);
  if (limit == SIZE_MAX) return kMaxGroup;
  // Two groups are open at a time, and half the descriptors stay free for
  // the rest of the program.
  return std::clamp<std::size_t>(limit / 4, 1, kMaxGroup);
}

// Commits the pending files before passing a question on.
class TagBatch::CommittingPrompter final : public Prompter {
 public:
  CommittingPrompter(TagBatch& batch, Prompter& inner) : batch_(batch), inner_(inner) {}
  int32_t Confirm(const std::string& title, const std::string& message) override {
    batch_.Commit();
    return inner_.Confirm(title, message);
  }
  int32_t ConfirmRetag(const std::string& title, const std::string& message,
                       const std::optional<clsAcidSettings>& held) override {
    batch_.Commit();
    return inner_.ConfirmRetag(title, message, held);
  }

 private:
  TagBatch& batch_;
  Prompter& inner_;
};

TagBatch::TagBatch(Prompter& prompter, Report report, int32_t readOnlyState, int32_t retagState,
                   platform::FileIo& io)
    : prompter_(std::make_unique<CommittingPrompter>(*this, prompter)),
      report_(std::move(report)),
      io_(io),
      readOnlyState_(readOnlyState),
      retagState_(retagState),
      groupLimit_(GroupLimit()) {}

TagBatch::~TagBatch() {
  try {
    Finish();
  } catch (...) {
    // A report that throws while the batch is being left cannot be heard.
  }
}

bool TagBatch::Cancelled() const {
  return readOnlyState_ == kStateCancelled || retagState_ == kStateCancelled;
}

void TagBatch::Add(const std::string& path, clsAcidSettings& settings, const SmplRequest* smpl) {
  AddWith(path, settings, smpl, nullptr);
}

void TagBatch::Strip(const std::string& path, const StripRequest& request) {
  clsAcidSettings unused;
  AddWith(path, unused, nullptr, &request);
}

void TagBatch::AddWith(const std::string& path, clsAcidSettings& settings, const SmplRequest* smpl,
                       const StripRequest* strip) {
  const std::size_t index = added_++;
  waiting_.emplace_back();
  TagContext context{*prompter_, io_, readOnlyState_, retagState_};
  context.smpl = smpl;
  context.strip = strip;
  // The same file reached again: its group is committed before it is opened.
  context.beforeRead = [this](uint64_t device, uint64_t inode) {
    if (pendingFiles_.count({device, inode})) Commit();
  };
  auto prepared = FileTag::Prepare(path, settings, context);
  if (auto* outcome = std::get_if<Outcome>(&prepared)) {
    Settle(index, path, std::move(*outcome));
    return;
  }
  auto tag = std::move(std::get<std::unique_ptr<FileTag>>(prepared));
  tag->WriteChunk();
  if (tag->HasFailed()) {
    Settle(index, path, tag->Close());
    return;
  }
  pendingFiles_.insert(
      {static_cast<uint64_t>(tag->File().Device()), static_cast<uint64_t>(tag->File().Inode())});
  chunked_.push_back({index, std::move(tag)});
  if (chunked_.size() >= groupLimit_) Advance();
}

void TagBatch::AddOutcome(const std::string& path, Outcome outcome) {
  const std::size_t index = added_++;
  waiting_.emplace_back();
  Settle(index, path, std::move(outcome));
}

void TagBatch::Finish() {
  Commit();
}

void TagBatch::Barrier() {
  // One syncfs per file system. When it fails, the system says some write
  // there may be lost, so every file it covers fails and is put back:
  // nothing is reported tagged on the strength of a failed sync.
  std::map<uint64_t, int> errors;
  for (auto* group : {&sized_, &chunked_}) {
    for (auto& p : *group) {
      if (p.tag->HasFailed() || !p.tag->Unsynced()) continue;
      const uint64_t device = p.tag->File().Device();
      auto it = errors.find(device);
      if (it == errors.end()) {
        int rc;
        do {
          rc = io_.Syncfs(p.tag->File().Descriptor());
        } while (rc != 0 && errno == EINTR);
        it = errors.emplace(device, rc == 0 ? 0 : errno).first;
      }
      if (it->second == 0) {
        p.tag->MarkDurable();
      } else {
        p.tag->BarrierFailed(it->second);
      }
    }
  }
}

void TagBatch::Advance() {
  // One barrier makes the older group's sizes and this group's chunks durable.
  Barrier();
  std::vector<Pending> done;
  done.swap(sized_);
  for (auto& p : chunked_) p.tag->WriteSize();
  sized_.swap(chunked_);
  for (auto& p : done) {
    pendingFiles_.erase({static_cast<uint64_t>(p.tag->File().Device()),
                         static_cast<uint64_t>(p.tag->File().Inode())});
    std::string path = p.tag->Path();
    Settle(p.index, std::move(path), p.tag->Close());
  }
}

void TagBatch::Commit() {
  while (!chunked_.empty() || !sized_.empty()) Advance();
}

void TagBatch::Settle(std::size_t index, std::string path, Outcome outcome) {
  waiting_[index - firstWaiting_] = std::make_pair(std::move(path), std::move(outcome));
  while (!waiting_.empty() && waiting_.front()) {
    auto [p, o] = std::move(*waiting_.front());
    waiting_.pop_front();
    const std::size_t settled = firstWaiting_++;
    if (report_) report_(settled, p, o);
  }
}

}  // namespace engine
