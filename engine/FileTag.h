// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One file's tagging, cut into the steps that a crash-safe batch orders:
//
//   Prepare     questions, reading and the decision; nothing is written
//   WriteChunk  the 32 chunk bytes (a pad byte first when the last chunk
//               lacks it), or the 24 body bytes of a re-tag
//   ... the chunk made durable (SyncChunk, or a barrier covering the file)
//   WriteSize   the form's size field, after an append only
//   ... the size made durable (SyncSize, or a barrier)
//   Close       the outcome
//
// A crash between the steps leaves the original file, an unfinished tag
// (chunk after the form, old size: the next run finishes it), or the tagged
// file. After a failed step the file is put back as it was, or the outcome
// says what was left; later steps then do nothing.
//
// A strip takes the same steps: WriteChunk renames chunks to JUNK, or
// shortens the form's size so that it no longer counts its last chunks;
// WriteSize then cuts the file after the form. A crash before the cut
// leaves a form without the tag and our chunks after it, which the next
// run (strip or tag) takes for its own leftover.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Outcome.h"
#include "engine/Prompter.h"
#include "engine/WaveReader.h"
#include "engine/clsAcidSettings.h"
#include "platform/mmio/MmioFile.h"

namespace engine {

// What one batch shares between its files: the two confirmation states
// (0 ask, 3 do not ask again, -1 cancelled), where questions go, and the
// file system calls.
// The sampler chunk beside the acid chunk: written when asked for, with the
// file's own note (its octave included) when the caller knows it.
struct SmplRequest {
  bool write = false;
  std::optional<int> ownMidiNote;
};

// Taking the tag off instead: the acid chunk, and the sampler chunk too
// when asked for.
struct StripRequest {
  bool smpl = false;
};

struct TagContext {
  Prompter& prompter;
  platform::FileIo& io;
  int32_t& ReadOnlyState;
  int32_t& RetagState;
  // Called with the file's device and inode once it is open, before
  // anything of it is read.
  std::function<void(uint64_t device, uint64_t inode)> beforeRead = {};
  // This file's sampler chunk; none when null.
  const SmplRequest* smpl = nullptr;
  // Not null: the file's tag is taken off instead (the record is not used).
  const StripRequest* strip = nullptr;
};

class FileTag {
 public:
  // Opens, asks, reads and decides. An outcome when there is nothing to write
  // (the file is closed again), else the open file ready for WriteChunk.
  // A loop's tempo is derived from the file and stored in `settings`. The
  // read-only bit of a file that will be written is cleared here, after
  // every check that can refuse the file; it is set back if the write fails.
  [[nodiscard]] static std::variant<Outcome, std::unique_ptr<FileTag>> Prepare(
      const std::string& path, clsAcidSettings& settings, TagContext& context);

  ~FileTag();
  FileTag(const FileTag&) = delete;
  FileTag& operator=(const FileTag&) = delete;

  // Checks that the file still has the length it was read with, then writes
  // the chunk (or body).
  void WriteChunk();
  void SyncChunk();
  // Rewrites the form's size; nothing for a re-tag.
  void WriteSize();
  void SyncSize();
  // Closes the file and tells what was done.
  [[nodiscard]] Outcome Close();

  // A step failed (the file has been put back where it could be).
  [[nodiscard]] bool HasFailed() const { return failed_; }
  // An append or finish: there is a size to write after the chunk.
  [[nodiscard]] bool WritesSize() const { return kind_ != Result::Overwritten || cutTo_ != 0; }
  // A barrier made what was written durable (syncfs), so the file's own
  // sync can be skipped.
  void MarkDurable() { unsynced_ = false; }
  // A barrier covering the file failed with `err`: the file fails as if its
  // own sync had (its writes are taken back).
  void BarrierFailed(int err);
  [[nodiscard]] bool Unsynced() const { return unsynced_; }
  [[nodiscard]] const platform::MmioFile& File() const { return *file_; }
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  FileTag(std::string path, std::unique_ptr<platform::MmioFile> file);

  // Reads and decides; an outcome when nothing is to be written.
  std::optional<Outcome> Decide(const WaveIndex& index, clsAcidSettings& settings,
                                TagContext& context);
  // Clears the read-only bit (and reopens for writing when the file was
  // opened read-only); an outcome when that fails.
  std::optional<Outcome> MakeWritable(TagContext& context);
  // Locks the open file against other runs; an outcome when one holds it.
  std::optional<Outcome> Lock(TagContext& context);
  // An outcome for a failure before anything was written.
  [[nodiscard]] Outcome Refuse(Result result, Reason code, ReasonDetails details = {}) const;
  void Fail(const std::string& what, int err);
  // Writes the form's new size; the system's error, or 0.
  int WriteFormSize();
  // Puts the file back as it was before WriteChunk; returns what was left
  // when it cannot ("" when the file is as it was).
  std::string Undo();

  std::string path_;
  std::unique_ptr<platform::MmioFile> file_;
  Result kind_ = Result::Appended;
  bool tempoUnknown_ = false;   // a loop got 120 for want of its length
  bool readOnly_ = false;       // the read-only bit was set when the file was opened
  bool modeCleared_ = false;    // ... and this run cleared it
  unsigned int oldMode_ = 0;    // the mode it had before, to put back
  uint64_t length_ = 0;         // the file's length when it was read
  uint64_t writeAt_ = 0;        // where the written bytes start
  std::vector<uint8_t> bytes_;  // what WriteChunk writes there
  std::vector<uint8_t> saved_;  // the file's bytes from writeAt_ to length_
  uint64_t sizeAt_ = 0;         // the form's size field
  // Bytes WriteChunk writes, and what the file held there.
  struct Region {
    uint64_t at = 0;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> saved;  // the file's bytes from `at`, up to its old length
    bool started = false;
  };
  void Save(const WaveIndex& index, Region& region);
  // The sampler chunk's part of the decision: a body rewritten in place, or
  // a chunk appended (and the old one renamed once the new one counts).
  void DecideSmpl(const WaveIndex& index, const clsAcidSettings& settings,
                  const SmplRequest& request, std::vector<uint8_t>& append, bool& smplFound);
  // Decides a strip: the chunks' ids turned to JUNK, or the form cut short
  // when they are its last chunks.
  std::optional<Outcome> DecideStrip(const WaveIndex& index, const StripRequest& request);
  std::vector<Region> inPlace_;   // bodies rewritten inside the form
  std::optional<Region> rename_;  // an old sampler chunk's id, turned to JUNK after the size
  uint64_t cutTo_ = 0;            // a longer unfinished tail is cut back to here (0: none)
  bool strip_ = false;            // the tag is taken off
  uint64_t stripAt_ = 0;          // the form of a strip ends here now (0: it keeps its size)
  bool cutStarted_ = false;       // a strip's cut after the form has begun
  uint32_t oldSize_ = 0;
  uint32_t newSize_ = 0;
  bool chunkStarted_ = false;
  bool sizeStarted_ = false;
  bool unsynced_ = false;
  bool failed_ = false;
  Outcome failure_;
};

}  // namespace engine
