// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a file was not tagged, or was tagged with a warning: a code with its
// details, and the one table that turns them into plain words. The window,
// every quorvane-tag mode and the logs all say it with these words.

#include <cstdint>
#include <string>
#include <utility>

namespace engine {

enum class Reason {
  None,
  // Tagged, with a warning.
  TempoUnknown,  // the length of the audio cannot be known; 120 written
  // Not opened or not read.
  CannotOpen,         // errno
  NotRegularFile,     // a folder, FIFO, device...
  CannotRead,         // errno
  CutShortWhileRead,  // the file got shorter while it was read
  NotWave,            // no RIFF WAVE form; text: what the file is instead, if known
  InUse,              // another Quorvane run holds the file
  // Read, and left as it is.
  ChunkPastEnd,        // chunk, offset, size: a chunk claims more than the file holds
  DataAfterForm,       // offset: bytes after the form that are not ours; text: what they are
  EmptyDataChunk,      // a data chunk of size 0, which some players read to the end of the file
  AcidChunkSize,       // offset, size: an acid chunk whose size is not 24
  NothingToRemove,     // text: the chunks a strip looked for
  FormTooLarge,        // the form would grow beyond 4 GiB
  ChangedMeanwhile,    // the file's length changed between reading and writing
  CannotMakeWritable,  // errno: the read-only bit could not be cleared
  // The user's answer.
  Declined,   // text: the question
  Cancelled,  // text: the question
  // A step of the write failed.
  WriteFailed,  // text: the step, errno, left: what was left behind
  CloseFailed,  // errno
};

struct ReasonDetails {
  int err = 0;          // the system's error number
  uint32_t chunk = 0;   // a chunk identifier, as ChunkId gives it
  uint64_t offset = 0;  // a file offset
  uint64_t size = 0;    // a chunk's size field
  std::string text;     // the question, or the step that failed
  std::string left;     // what a failed write left behind ("" when put back)
};

// Details of the usual shapes.
[[nodiscard]] inline ReasonDetails WithErrno(int err) {
  ReasonDetails d;
  d.err = err;
  return d;
}
[[nodiscard]] inline ReasonDetails WithText(std::string text) {
  ReasonDetails d;
  d.text = std::move(text);
  return d;
}
[[nodiscard]] inline ReasonDetails AtChunk(uint32_t chunk, uint64_t offset, uint64_t size) {
  ReasonDetails d;
  d.chunk = chunk;
  d.offset = offset;
  d.size = size;
  return d;
}

// The plain words for `reason` with its details, without the file's name.
[[nodiscard]] std::string Describe(Reason reason, const ReasonDetails& details = {});

// The system's words for an error number ("Permission denied"), with the
// wording this program uses where the system's is misleading.
[[nodiscard]] std::string SystemWords(int err);

}  // namespace engine
