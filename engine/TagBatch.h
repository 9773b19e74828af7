// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tags many files crash-safely while paying for syncs per group, not per
// file. For every file the acid chunk is durable before the form size that
// counts it, and every size is durable before Finish returns.
//
// A file's chunk (or re-tag body) is written when it is added; its size waits
// for the barrier after its group, and the group is done at the next one.
// One barrier serves two groups:
//
//   add: ask, read, write chunk       (group k, up to GroupLimit files)
//   barrier: chunks of k and sizes of k-1 durable; close and report k-1
//   write the sizes of group k
//   add the files of group k+1 ...
//
// A power cut before a group is done leaves each of its files as it was,
// tagged, or with an unfinished tag that the next run finishes.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/FileTag.h"
#include "engine/Outcome.h"
#include "engine/Prompter.h"
#include "engine/clsAcidSettings.h"
#include "platform/mmio/FileIo.h"

namespace engine {

class TagBatch {
 public:
  // Called once for every file added, in the order they were added, with the
  // file's number (from 0), its path and its outcome.
  using Report =
      std::function<void(std::size_t index, const std::string& path, const Outcome& outcome)>;

  // The confirmation states start from `readOnlyState` and `retagState`.
  TagBatch(Prompter& prompter, Report report, int32_t readOnlyState = 0, int32_t retagState = 0,
           platform::FileIo& io = platform::SystemFileIo());
  // Commits what is pending (a batch left without Finish still ends safely).
  ~TagBatch();
  TagBatch(const TagBatch&) = delete;
  TagBatch& operator=(const TagBatch&) = delete;

  // Asks, reads and writes the chunk of `path` with its own record; a loop's
  // tempo is stored in `settings`. Its outcome is reported now or when its
  // group commits. Pending files are committed before any question is asked,
  // so that no file waits half tagged for an answer.
  // With `smpl` asking for it, the sampler chunk is written beside the acid
  // chunk in the same steps.
  void Add(const std::string& path, clsAcidSettings& settings, const SmplRequest* smpl = nullptr);
  // Takes the tag of `path` off in the same steps: its chunks are cut away
  // when they end the form, else renamed JUNK in place.
  void Strip(const std::string& path, const StripRequest& request);
  // A file the caller leaves untagged itself: `outcome` is reported in its
  // place among the others. Nothing is opened.
  void AddOutcome(const std::string& path, Outcome outcome);
  // Commits everything: every tag written is on disk, every outcome reported.
  void Finish();

  // A Cancel answer was given: the caller adds no more files.
  [[nodiscard]] bool Cancelled() const;
  [[nodiscard]] int32_t ReadOnlyState() const { return readOnlyState_; }
  [[nodiscard]] int32_t RetagState() const { return retagState_; }

  // Files in one group, at most (two groups are pending at a time).
  [[nodiscard]] static std::size_t GroupLimit();

 private:
  class CommittingPrompter;
  struct Pending {
    std::size_t index;
    std::unique_ptr<FileTag> tag;
  };

  // Commits every pending group.
  void Commit();
  // One barrier: the sized group is done, the chunked group gets its sizes.
  void Advance();
  // Makes everything written to the pending files durable.
  void Barrier();
  void Settle(std::size_t index, std::string path, Outcome outcome);
  void AddWith(const std::string& path, clsAcidSettings& settings, const SmplRequest* smpl,
               const StripRequest* strip);

  std::unique_ptr<CommittingPrompter> prompter_;
  Report report_;
  platform::FileIo& io_;
  int32_t readOnlyState_;
  int32_t retagState_;
  std::size_t groupLimit_;
  std::size_t added_ = 0;
  std::vector<Pending> chunked_;  // chunk written, not yet durable
  std::vector<Pending> sized_;    // chunk durable, size written, not yet durable
  std::set<std::pair<uint64_t, uint64_t>> pendingFiles_;  // (device, inode)
  // Outcomes wait here until every earlier file's is known: reports keep
  // the file order.
  std::deque<std::optional<std::pair<std::string, Outcome>>> waiting_;
  std::size_t firstWaiting_ = 0;
};

}  // namespace engine
