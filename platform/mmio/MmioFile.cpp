#include "platform/mmio/MmioFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ByteOrder.h"

namespace platform {

namespace {

MmioFaultPlan gPlan;
MmioCallCounts gCounts;

// The three system calls that touch file contents, with the injected faults.
ssize_t SysRead(int fd, void* buffer, std::size_t count, uint64_t offset) {
  if (++gCounts.reads == gPlan.failReadAt) {
    errno = EIO;
    return -1;
  }
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd, static_cast<uint8_t*>(buffer) + done, count - done,
                        static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool SysWrite(int fd, const uint8_t* bytes, std::size_t count, uint64_t offset) {
  std::size_t limit = count;
  bool inject = ++gCounts.writes == gPlan.failWriteAt;
  if (inject) limit = std::min(count, gPlan.partialBytes);
  std::size_t done = 0;
  while (done < limit) {
    ssize_t n = ::pwrite(fd, bytes + done, limit - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  if (inject) {
    errno = ENOSPC;
    return false;
  }
  return true;
}

bool SysSync(int fd) {
  ++gCounts.syncs;
  if (gPlan.failSync) {
    errno = EIO;
    return false;
  }
  return ::fdatasync(fd) == 0;
}

const FOURCC kRiff = StringToFOURCC("RIFF");
const FOURCC kList = StringToFOURCC("LIST");

uint64_t PaddedEnd(const ChunkInfo& ck) {
  return ck.dwDataOffset + ck.cksize + (ck.cksize & 1u);
}

}  // namespace

void SetMmioFaultPlan(const MmioFaultPlan& plan) {
  gPlan = plan;
  gCounts = {};
}

MmioCallCounts GetMmioCallCounts() {
  return gCounts;
}

FOURCC StringToFOURCC(std::string_view text) {
  uint8_t c[4] = {' ', ' ', ' ', ' '};
  for (std::size_t i = 0; i < 4 && i < text.size() && text[i] != '\0'; ++i) {
    c[i] = static_cast<uint8_t>(text[i]);
  }
  return LoadLe32(c);
}

std::unique_ptr<MmioFile> MmioFile::Open(const std::string& path, Access access) {
  // A FIFO or device would block or misbehave on open or read: look before
  // opening, and open without blocking in case the path changed meanwhile.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return nullptr;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return nullptr;
  }
  int flags = (access == Access::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return nullptr;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    int err = S_ISREG(st.st_mode) ? errno : EINVAL;
    ::close(fd);
    errno = err;
    return nullptr;
  }
  return std::unique_ptr<MmioFile>(new MmioFile(fd, static_cast<uint64_t>(st.st_size)));
}

MmioFile::MmioFile(int fd, uint64_t size) : fd_(fd), fileSize_(size) {}

MmioFile::~MmioFile() {
  // Closing in a destructor cannot report; callers that wrote call Close().
  if (fd_ >= 0) (void)Close();
}

int32_t MmioFile::Close() {
  int32_t result = Flush();
  if (::close(fd_) != 0 && result == kMmioOk) result = kMmioErrCannotWrite;
  fd_ = -1;
  return result;
}

uint64_t MmioFile::Size() const {
  return std::max(fileSize_, pendingOffset_ + pending_.size());
}

int32_t MmioFile::Flush(bool sync) {
  if (!pending_.empty()) {
    bool ok = !writeFailed_ && SysWrite(fd_, pending_.data(), pending_.size(), pendingOffset_);
    // What reached the disk is unknown after a failure; the bytes are dropped
    // either way so that nothing is written later by surprise.
    if (ok) fileSize_ = std::max(fileSize_, pendingOffset_ + pending_.size());
    pending_.clear();
    unsynced_ = true;
    if (!ok) {
      writeFailed_ = true;
      return kMmioErrCannotWrite;
    }
  }
  if (sync && unsynced_) {
    if (!SysSync(fd_)) {
      writeFailed_ = true;
      return kMmioErrCannotWrite;
    }
    unsynced_ = false;
  }
  return writeFailed_ ? kMmioErrCannotWrite : kMmioOk;
}

int32_t MmioFile::ReadAt(uint64_t offset, void* buffer, std::size_t count) {
  // Reads see collected bytes; a failed flush stays recorded as a write failure.
  (void)Flush();
  ssize_t n = SysRead(fd_, buffer, count, offset);
  if (n < 0) {
    readFailed_ = true;
    return -1;
  }
  return static_cast<int32_t>(n);
}

int32_t MmioFile::Read(void* buffer, int32_t count) {
  if (count < 0) return -1;
  int32_t n = ReadAt(pos_, buffer, static_cast<std::size_t>(count));
  if (n > 0) pos_ += static_cast<uint64_t>(n);
  return n;
}

int32_t MmioFile::Write(const void* buffer, int32_t count) {
  if (count < 0 || writeFailed_) return -1;
  if (!pending_.empty() && pos_ != pendingOffset_ + pending_.size() && Flush() != kMmioOk) {
    return -1;
  }
  if (pending_.empty()) pendingOffset_ = pos_;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  pending_.insert(pending_.end(), bytes, bytes + count);
  pos_ += static_cast<uint64_t>(count);
  return count;
}

int64_t MmioFile::Seek(int64_t offset, int origin) {
  int64_t base = origin == kSeekSet   ? 0
                 : origin == kSeekCur ? static_cast<int64_t>(pos_)
                 : origin == kSeekEnd ? static_cast<int64_t>(Size())
                                      : -1;
  if (base < 0 || base + offset < 0) return -1;
  pos_ = static_cast<uint64_t>(base + offset);
  return static_cast<int64_t>(pos_);
}

int32_t MmioFile::Descend(ChunkInfo& ck, const ChunkInfo* parent, uint32_t flags) {
  const uint64_t parentEnd = parent ? parent->dwDataOffset + parent->cksize : UINT64_MAX;
  for (;;) {
    const uint64_t at = pos_;
    if (at >= parentEnd) return kMmioErrChunkNotFound;
    uint8_t header[8];
    int32_t n = ReadAt(at, header, sizeof header);
    if (n < 0) return kMmioErrCannotRead;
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
    pos_ = PaddedEnd(found);
  }
}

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

int32_t MmioFile::Ascend(ChunkInfo& ck, uint32_t /*flags*/) {
  if (ck.dwFlags & kMmioDirty) {
    if (writeFailed_ || pos_ < ck.dwDataOffset) return kMmioErrCannotWrite;
    const uint64_t size = pos_ - ck.dwDataOffset;
    if (size > UINT32_MAX) return kMmioErrCannotWrite;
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
  ck.dwDataOffset = pos_ + 8;
  ck.dwFlags = kMmioDirty;
  return Write(header, length) == length ? kMmioOk : kMmioErrCannotWrite;
}

int32_t MmioFile::Truncate(uint64_t length) {
  if (pendingOffset_ >= length) {
    pending_.clear();
  } else if (pendingOffset_ + pending_.size() > length) {
    pending_.resize(length - pendingOffset_);
  }
  if (Flush() != kMmioOk) return kMmioErrCannotWrite;
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) return kMmioErrCannotWrite;
  fileSize_ = length;
  return kMmioOk;
}

void MmioFile::ClearErrors() {
  readFailed_ = false;
  writeFailed_ = false;
}

}  // namespace platform
