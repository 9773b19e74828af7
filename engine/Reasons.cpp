// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Reasons.h"

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// "fmt ", "data", or the bytes in hex when they are not printable.
std::string ChunkName(uint32_t id) {
  std::string name;
  bool printable = true;
  for (int i = 0; i < 4; ++i) {
    // The identifier keeps its first character in the low byte, so shifting by 8 more bits each
    // turn yields the characters in file order.
    const auto c = static_cast<char>(id >> (8 * i));
    // Bytes from 0x80 up fail either way: where char is signed they are negative and miss the
    // lower bound, where it is unsigned they miss the upper one.
    printable = printable && c >= 0x20 && c < 0x7F;
    name += c;
  }
  if (printable) return "\"" + name + "\"";
  static const char kHex[] = "0123456789ABCDEF";
  std::string hex = "0x";
  for (int i = 0; i < 4; ++i) {
    // Low byte first again, so the digits follow file order and not the integer's value: the bytes
    // 64 61 74 01 read 0x64617401.
    const auto b = static_cast<uint8_t>(id >> (8 * i));
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

}  // namespace

std::string SystemWords(int err) {
  // The system says "Read-only file system"; a sentence goes on in lower case.
  if (err == EROFS) return "read-only file system";
  // Copied into a string at once, because a later strerror call may overwrite the buffer it
  // returns.
  return std::strerror(err);
}

// The reason decides which fields of the details are read; the others can stay at their defaults.
std::string Describe(Reason reason, const ReasonDetails& d) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point to a
  // new Reason that has no words yet.
  switch (reason) {
    case Reason::None:
      return {};
    case Reason::TempoUnknown:
      return "tempo could not be worked out; 120 written";
    case Reason::CannotOpen:
      return "cannot be opened: " + SystemWords(d.err);
    case Reason::NotRegularFile:
      return "cannot be opened: not a regular file";
    case Reason::CannotRead:
      return "cannot be read: " + SystemWords(d.err);
    case Reason::CutShortWhileRead:
      return "the file was cut short while it was read; left as it is";
    case Reason::NotWave:
      // A known description replaces the whole sentence instead of being added to it.
      return d.text.empty() ? "not a WAVE file" : d.text;
    case Reason::InUse:
      return "in use by another Quorvane run";
    case Reason::ChunkPastEnd:
      return "a chunk claims more bytes than the file holds (chunk " + ChunkName(d.chunk) +
             " at byte " + std::to_string(d.offset) + ", " + std::to_string(d.size) + " bytes)";
    case Reason::DataAfterForm:
      return "data follows the WAVE form" + (d.text.empty() ? "" : " (" + d.text + ")") +
             "; left as it is";
    case Reason::EmptyDataChunk:
      return "its data chunk says 0 bytes of sound, and many players then play everything up to "
             "the end of the file: a tag after it would sound as noise; "
             "left as it is";
    case Reason::NothingToRemove:
      return "has no " + d.text + " to remove";
    case Reason::AcidChunkSize:
      return "its acid chunk has " + std::to_string(d.size) + " bytes, not 24, and is left alone";
    case Reason::FormTooLarge:
      return "the WAVE form would grow beyond 4 GiB";
    case Reason::ChangedMeanwhile:
      return "changed while tagging; left as it is";
    case Reason::CannotMakeWritable:
      return "cannot be made writable: " + SystemWords(d.err);
    case Reason::Declined:
      return "skipped by the answer to \"" + d.text + "\"";
    case Reason::Cancelled:
      return "cancelled by the answer to \"" + d.text + "\"";
    // Step, cause, then the state of the file. With the step "writing", EROFS and nothing left
    // behind, this gives "writing: read-only file system; the file is as it was".
    case Reason::WriteFailed:
      return d.text + ": " + SystemWords(d.err) + "; " +
             (d.left.empty() ? "the file is as it was" : d.left);
    case Reason::CloseFailed:
      return "closing failed: " + SystemWords(d.err) + "; the tag may not be on disk";
  }
  // Reached only by a value that matches no enumerator.
  return {};
}

}  // namespace engine
