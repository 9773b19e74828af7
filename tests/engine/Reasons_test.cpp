// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Reasons.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "engine/WaveReader.h"

namespace {

using engine::Reason;

// One reason with its details and the whole sentence expected for it; `name` only labels the test
// and must be unique.
struct WordsCase {
  const char* name;
  Reason reason;
  engine::ReasonDetails details;
  const char* words;
};

class ReasonWords : public ::testing::TestWithParam<WordsCase> {};

// Compares the complete text, so a change of punctuation in Describe fails here too.
TEST_P(ReasonWords, ArePlain) {
  EXPECT_EQ(engine::Describe(GetParam().reason, GetParam().details), GetParam().words);
}

// Details for a failed write: WithErrno supplies the system error, then the step that failed and
// the `left` text are added. Describe puts the step first, the error after the colon and the state
// of the file last.
engine::ReasonDetails Step(int err, const char* step, const char* left) {
  auto d = engine::WithErrno(err);
  d.text = step;
  d.left = left;
  return d;
}

// The texts after the colon are mostly the system's own English error messages, so they depend on
// the C library and its locale. A folder carries EISDIR, yet its words do not mention that error.
// A chunk id with unprintable bytes is shown as hex in file order: 0x0001FF41 is stored low byte
// first as 41 FF 01 00, hence 0x41FF0100. Both write failures differ only in the errno, which
// shows that the read-only wording also replaces the system's there.
INSTANTIATE_TEST_SUITE_P(
    Table, ReasonWords,
    ::testing::Values(
        WordsCase{"NotWave", Reason::NotWave, {}, "not a WAVE file"},
        WordsCase{"PermissionDenied", Reason::CannotOpen, engine::WithErrno(EACCES),
                  "cannot be opened: Permission denied"},
        WordsCase{"Missing", Reason::CannotOpen, engine::WithErrno(ENOENT),
                  "cannot be opened: No such file or directory"},
        // The system's own words would read as if the file were read-only.
        WordsCase{"ReadOnlyFileSystem", Reason::CannotOpen, engine::WithErrno(EROFS),
                  "cannot be opened: read-only file system"},
        WordsCase{"Folder", Reason::NotRegularFile, engine::WithErrno(EISDIR),
                  "cannot be opened: not a regular file"},
        WordsCase{"ReadError", Reason::CannotRead, engine::WithErrno(EIO),
                  "cannot be read: Input/output error"},
        WordsCase{"CutShortWhileRead",
                  Reason::CutShortWhileRead,
                  {},
                  "the file was cut short while it was read; left as it is"},
        WordsCase{"ChunkPastEnd", Reason::ChunkPastEnd,
                  engine::AtChunk(engine::ChunkId("data"), 36, 2000),
                  "a chunk claims more bytes than the file holds (chunk \"data\" at byte 36, "
                  "2000 bytes)"},
        WordsCase{"ChunkWithUnprintableId", Reason::ChunkPastEnd,
                  engine::AtChunk(0x0001FF41, 12, 7),
                  "a chunk claims more bytes than the file holds (chunk 0x41FF0100 at byte 12, "
                  "7 bytes)"},
        WordsCase{
            "TempoUnknown", Reason::TempoUnknown, {}, "tempo could not be worked out; 120 written"},
        WordsCase{"InUse", Reason::InUse, {}, "in use by another Quorvane run"},
        WordsCase{"WriteFailedPutBack", Reason::WriteFailed,
                  Step(ENOSPC, "cannot write the acid chunk", ""),
                  "cannot write the acid chunk: No space left on device; the file is as it was"},
        WordsCase{"WriteFailedOnReadOnlyFileSystem", Reason::WriteFailed,
                  Step(EROFS, "cannot write the acid chunk", ""),
                  "cannot write the acid chunk: read-only file system; the file is as it was"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
