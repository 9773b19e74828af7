// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mmio/MmioFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ByteOrder.h"

namespace platform {

namespace {

const FOURCC kRiff = StringToFOURCC("RIFF");
const FOURCC kList = StringToFOURCC("LIST");

// Chunk data of odd length is followed by a pad byte that cksize does not count: data at 20 with
// size 5 ends at 26.
uint64_t PaddedEnd(const ChunkInfo& ck) {
  return ck.dwDataOffset + ck.cksize + (ck.cksize & 1u);
}

}  // namespace

// Short text is filled up with spaces, so "abc" gives "abc "; anything after four characters or a
// NUL is ignored. Loading little-endian makes the result comparable with the ids Descend() reads
// from a header.
FOURCC StringToFOURCC(std::string_view text) {
  uint8_t c[4] = {' ', ' ', ' ', ' '};
  for (std::size_t i = 0; i < 4 && i < text.size() && text[i] != '\0'; ++i) {
    c[i] = static_cast<uint8_t>(text[i]);
  }
  return LoadLe32(c);
}

std::unique_ptr<MmioFile> MmioFile::Open(const std::string& path, Access access, FileIo& io) {
  // A FIFO or device would block or misbehave on open or read: look before
  // opening, and open without blocking in case the path changed meanwhile.
  FileStatus st{};
  if (StatPath(path, st) != 0) return nullptr;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return nullptr;
  }
  return OpenRegular(path, access, io);
}

// Checks the open descriptor rather than the path, so something other than a regular file put
// there after Open() looked is refused too.
std::unique_ptr<MmioFile> MmioFile::OpenRegular(const std::string& path, Access access,
                                                FileIo& io) {
  FileStatus st{};
  int flags = (access == Access::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
  int fd = io.Open(path.c_str(), flags);
  if (fd < 0) return nullptr;
  // O_NONBLOCK stays: it changes nothing for a regular file.
  if (io.Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = S_ISREG(st.st_mode) ? errno : EINVAL;
    (void)io.Close(fd);
    // Close() may have changed errno, so the reason for the refusal is put back last.
    errno = err;
    return nullptr;
  }
  std::unique_ptr<MmioFile> file(new MmioFile(io, fd, st));
  file->writable_ = access == Access::ReadWrite;
  return file;
}

// Takes over fd. fileSize_ starts from st and then follows only this object's own writes and
// resizes; DiskLength() is the one that asks the system again. io must outlive the file.
MmioFile::MmioFile(FileIo& io, int fd, const FileStatus& st)
    : io_(io),
      fd_(fd),
      device_(st.st_dev),
      inode_(st.st_ino),
      mode_(st.st_mode),
      fileSize_(static_cast<uint64_t>(st.st_size)) {}

MmioFile::~MmioFile() {
  // Closing in a destructor cannot report; callers that wrote call Close().
  if (fd_ >= 0) (void)Close();
}

// Flushes first, because CloseNow() throws away whatever is still collected.
int32_t MmioFile::Close() {
  int32_t result = Flush();
  if (CloseNow() != 0 && result == kMmioOk) result = kMmioErrCannotWrite;
  return result;
}

// Closes without writing the collected bytes. A second call does nothing and answers 0.
int MmioFile::CloseNow() {
  if (fd_ < 0) return 0;
  pending_.clear();
  // The descriptor is gone whatever close answers; retrying could close
  // another thread's newly opened file.
  const int rc = io_.Close(fd_);
  fd_ = -1;
  if (rc != 0) return lastErrno_ = errno;
  return 0;
}

// Writes straight to the file, past pending_ and pos_. It sets neither unsynced_ nor writeFailed_,
// so a direct caller has to check the result and call SyncData() itself. After a failure part of
// the bytes may be on disk while fileSize_ stays as it was.
int MmioFile::WriteAt(uint64_t offset, const void* buffer, std::size_t count) {
  const int err = WriteFully(io_, fd_, buffer, count, static_cast<off_t>(offset));
  if (err != 0) return lastErrno_ = err;
  fileSize_ = std::max(fileSize_, offset + count);
  return 0;
}

int MmioFile::SyncData() {
  for (;;) {
    if (io_.Fdatasync(fd_) == 0) return 0;
    if (errno != EINTR) return lastErrno_ = errno;
  }
}

// Leaves pending_ and pos_ alone; Truncate() trims the collected bytes before it comes here.
int MmioFile::ResizeTo(uint64_t length) {
  for (;;) {
    if (io_.Ftruncate(fd_, static_cast<off_t>(length)) == 0) break;
    if (errno != EINTR) return lastErrno_ = errno;
  }
  fileSize_ = length;
  return 0;
}

int MmioFile::DiskLength(uint64_t& length) {
  FileStatus st{};
  if (io_.Fstat(fd_, &st) != 0) return lastErrno_ = errno;
  length = static_cast<uint64_t>(st.st_size);
  return 0;
}

// Collected bytes can lie inside the file or run past its end: with 100 bytes on disk, 10
// collected at 40 leave the size at 100, while 10 at 95 make it 105.
uint64_t MmioFile::Size() const {
  return std::max(fileSize_, pendingOffset_ + pending_.size());
}

// Writes the collected run and, with sync, makes it durable. A failure sticks: each later call
// reports it again until ClearErrors().
int32_t MmioFile::Flush(bool sync) {
  if (!pending_.empty()) {
    bool ok = !writeFailed_ && WriteAt(pendingOffset_, pending_.data(), pending_.size()) == 0;
    // What reached the disk is unknown after a failure; the bytes are dropped
    // either way so that nothing is written later by surprise.
    if (ok) fileSize_ = std::max(fileSize_, pendingOffset_ + pending_.size());
    pending_.clear();
    // Set after a failed write as well, since some of its bytes may have reached the file.
    unsynced_ = true;
    if (!ok) {
      writeFailed_ = true;
      return kMmioErrCannotWrite;
    }
  }
  if (sync && unsynced_) {
    if (SyncData() != 0) {
      writeFailed_ = true;
      return kMmioErrCannotWrite;
    }
    unsynced_ = false;
  }
  return writeFailed_ ? kMmioErrCannotWrite : kMmioOk;
}

// Answers the bytes read, fewer than count at the end of the file, or -1. pos_ does not move;
// Read() advances it. count must fit an int32_t, as the result does.
int32_t MmioFile::ReadAt(uint64_t offset, void* buffer, std::size_t count) {
  // Reads see collected bytes; a failed flush stays recorded as a write failure.
  (void)Flush();
  std::size_t done = 0;
  if (const int err = ReadFully(io_, fd_, buffer, count, static_cast<off_t>(offset), done)) {
    lastErrno_ = err;
    readFailed_ = true;
    return -1;
  }
  return static_cast<int32_t>(done);
}

int32_t MmioFile::Read(void* buffer, int32_t count) {
  if (count < 0) return -1;
  int32_t n = ReadAt(pos_, buffer, static_cast<std::size_t>(count));
  if (n > 0) pos_ += static_cast<uint64_t>(n);
  return n;
}

// Only collects: the returned count means the bytes are in memory, and a disk error shows at a
// later Flush() or Close(). After a recorded failure nothing is accepted until ClearErrors().
int32_t MmioFile::Write(const void* buffer, int32_t count) {
  if (count < 0 || writeFailed_) return -1;
  // pending_ is a single unbroken run. With 10 bytes collected at 100, a write at 110 is appended,
  // but one at 50 first flushes the run and starts a new one.
  if (!pending_.empty() && pos_ != pendingOffset_ + pending_.size() && Flush() != kMmioOk) {
    return -1;
  }
  if (pending_.empty()) pendingOffset_ = pos_;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  pending_.insert(pending_.end(), bytes, bytes + count);
  pos_ += static_cast<uint64_t>(count);
  return count;
}

// An unknown origin or a target before the start gives -1 and leaves pos_ alone. Going past the
// end is allowed, and nothing is flushed here.
int64_t MmioFile::Seek(int64_t offset, int origin) {
  int64_t base = origin == kSeekSet   ? 0
                 : origin == kSeekCur ? static_cast<int64_t>(pos_)
                 : origin == kSeekEnd ? static_cast<int64_t>(Size())
                                      : -1;
  if (base < 0 || base + offset < 0) return -1;
  pos_ = static_cast<uint64_t>(base + offset);
  return static_cast<int64_t>(pos_);
}

// Looks from pos_ through chunks of one level, without entering those that do not match. On
// success pos_ is behind the header, and behind the type too for RIFF and LIST. On failure ck is
// unchanged, but pos_ stays where the search stopped.
int32_t MmioFile::Descend(ChunkInfo& ck, const ChunkInfo* parent, uint32_t flags) {
  const uint64_t parentEnd = parent ? parent->dwDataOffset + parent->cksize : UINT64_MAX;
  for (;;) {
    const uint64_t at = pos_;
    if (at >= parentEnd) return kMmioErrChunkNotFound;
    uint8_t header[8];
    int32_t n = ReadAt(at, header, sizeof header);
    if (n < 0) return kMmioErrCannotRead;
    // Fewer than 8 bytes left is the end of the file, not a read error.
    if (n < 8) return kMmioErrChunkNotFound;
    ChunkInfo found;
    found.ckid = LoadLe32(header);
    found.cksize = LoadLe32(header + 4);
    found.dwDataOffset = at + 8;
    pos_ = at + 8;
    if (found.ckid == kRiff || found.ckid == kList) {
      uint8_t type[4];
      n = ReadAt(at + 8, type, sizeof type);
      if (n < 0) return kMmioErrCannotRead;
      // A form without its type is still a chunk whose header was read.
      if (n == 4) {
        found.fccType = LoadLe32(type);
        pos_ = at + 12;
      }
    }
    bool match = (flags & kMmioFindChunk)  ? found.ckid == ck.ckid
                 : (flags & kMmioFindRiff) ? found.ckid == kRiff && found.fccType == ck.fccType
                 : (flags & kMmioFindList) ? found.ckid == kList && found.fccType == ck.fccType
                                           : true;
    if (match) {
      ck = found;
      return kMmioOk;
    }
    // Counted from the data offset, not from pos_, because the size of a RIFF or LIST includes its
    // 4-byte type.
    pos_ = PaddedEnd(found);
  }
}

// A field wholly inside the collected run is patched in memory: with a run starting at 100, offset
// 104 is byte 4 of pending_. Otherwise it is written to the file, and pos_ is put back even if
// that fails.
int32_t MmioFile::WriteSizeField(uint64_t offset, uint32_t value) {
  uint8_t bytes[4];
  StoreLe32(bytes, value);
  if (!pending_.empty() && offset >= pendingOffset_ &&
      offset + 4 <= pendingOffset_ + pending_.size()) {
    std::memcpy(pending_.data() + (offset - pendingOffset_), bytes, 4);
    return kMmioOk;
  }
  // The bytes a size counts must be on disk before the size that claims them.
  if (Flush(true) != kMmioOk) return kMmioErrCannotWrite;
  const uint64_t keep = pos_;
  pos_ = offset;
  bool ok = Write(bytes, 4) == 4 && Flush() == kMmioOk;
  pos_ = keep;
  return ok ? kMmioOk : kMmioErrCannotWrite;
}

// A chunk still marked dirty gets its size from pos_, so pos_ must be at the end of its data, and
// inner chunks must be ascended before the outer one.
int32_t MmioFile::Ascend(ChunkInfo& ck, uint32_t /*flags*/) {
  if (ck.dwFlags & kMmioDirty) {
    if (writeFailed_ || pos_ < ck.dwDataOffset) return kMmioErrCannotWrite;
    const uint64_t size = pos_ - ck.dwDataOffset;
    if (size > UINT32_MAX) return kMmioErrCannotWrite;
    // The pad byte is written after size was taken, so it is not counted. Data at 20 ending at 25
    // gives size 5, a pad at 25 and the size field at 16.
    if (size & 1u) {
      const uint8_t pad = 0;
      if (Write(&pad, 1) != 1) return kMmioErrCannotWrite;
    }
    if (WriteSizeField(ck.dwDataOffset - 4, static_cast<uint32_t>(size)) != kMmioOk) {
      return kMmioErrCannotWrite;
    }
    ck.cksize = static_cast<uint32_t>(size);
    ck.dwFlags &= ~kMmioDirty;
  }
  pos_ = PaddedEnd(ck);
  // This empties pending_, so an outer chunk's header is on disk by the time its own size is
  // filled in.
  return Flush() == kMmioOk ? kMmioOk : kMmioErrCannotWrite;
}

int32_t MmioFile::CreateChunk(ChunkInfo& ck, uint32_t flags) {
  const bool form = (flags & (kMmioCreateRiff | kMmioCreateList)) != 0;
  if (flags & kMmioCreateRiff) ck.ckid = kRiff;
  if (flags & kMmioCreateList) ck.ckid = kList;
  uint8_t header[12];
  StoreLe32(header, ck.ckid);
  StoreLe32(header + 4, ck.cksize);
  StoreLe32(header + 8, ck.fccType);
  const int32_t length = form ? 12 : 8;
  // Set before Write() moves pos_. It points at the type of a RIFF or LIST, so an empty form ends
  // up with size 4. The cksize written now is provisional; Ascend() replaces it.
  ck.dwDataOffset = pos_ + 8;
  ck.dwFlags = kMmioDirty;
  return Write(header, length) == length ? kMmioOk : kMmioErrCannotWrite;
}

// Collected bytes beyond length are dropped first: of a run from 100 to 140, a cut at 110 keeps
// 10. pos_ is not moved and may end up past the new end.
int32_t MmioFile::Truncate(uint64_t length) {
  if (pendingOffset_ >= length) {
    pending_.clear();
  } else if (pendingOffset_ + pending_.size() > length) {
    pending_.resize(length - pendingOffset_);
  }
  // Cutting the file is attempted even after a failed write: it is how
  // failed writes are taken back.
  const bool flushed = Flush() == kMmioOk;
  // ResizeTo() stands first in the test so that it runs whether or not the flush worked.
  if (ResizeTo(length) != 0 || !flushed) return kMmioErrCannotWrite;
  return kMmioOk;
}

// Lets Write() accept bytes again. Those dropped by a failed flush do not come back, and
// lastErrno_ and unsynced_ keep their values.
void MmioFile::ClearErrors() {
  readFailed_ = false;
  writeFailed_ = false;
}

}  // namespace platform
