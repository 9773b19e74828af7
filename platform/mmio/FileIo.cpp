// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mmio/FileIo.h"

#include <cerrno>
#include <cstdint>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

// The Windows system calls are in FileIoWin32.cpp.
#ifndef _WIN32
namespace {

class SystemIo final : public FileIo {
 public:
  int Open(const char* path, int flags) override { return ::open(path, flags); }
  int Fstat(int fd, FileStatus* st) override { return ::fstat(fd, st); }
  ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) override {
    return ::pread(fd, buffer, count, offset);
  }
  ssize_t Pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override {
    return ::pwrite(fd, buffer, count, offset);
  }
  int Fdatasync(int fd) override { return ::fdatasync(fd); }
  int Syncfs(int fd) override { return ::syncfs(fd); }
  int Ftruncate(int fd, off_t length) override { return ::ftruncate(fd, length); }
  int Close(int fd) override { return ::close(fd); }
};

}  // namespace

int FileIo::TryLock(int fd, bool exclusive) {
  // Open file description locks: unlike process-associated ones they are
  // not dropped when any other descriptor of the file is closed, and two
  // descriptions in one process exclude each other too.
  struct flock lock {};
  lock.l_type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file, however long it grows
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
    if (errno == EINTR) continue;
    return errno == EACCES || errno == EAGAIN ? EWOULDBLOCK : errno;
  }
}

FileIo& SystemFileIo() {
  static SystemIo io;
  return io;
}
#endif

int ReadFully(FileIo& io, int fd, void* buffer, std::size_t count, off_t offset,
              std::size_t& done) {
  done = 0;
  while (done < count) {
    // If 60 of 100 bytes arrive, the next call asks for 40, at 60 past both the buffer's start and
    // `offset`.
    const ssize_t n = io.Pread(fd, static_cast<uint8_t*>(buffer) + done, count - done,
                               offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // The end of the file is no error: the result is 0 with `done` below `count`, so callers must
    // check `done` to notice a short file.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int WriteFully(FileIo& io, int fd, const void* buffer, std::size_t count, off_t offset) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = io.Pwrite(fd, static_cast<const uint8_t*>(buffer) + done, count - done,
                                offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // Bytes taken before the failure stay written, and the caller is not told how many there were.
    if (n < 0) return errno;
    // A write that takes nothing will not take more on a retry.
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace platform
