// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system calls behind a file's contents. The tagger reaches the disk only
// through this interface, so that tests can put a faulty one in its place.
// Every call answers like its system call: -1 (and errno) on failure.
// On Windows the descriptors stand for file handles of the Windows side.

#include <sys/types.h>

#include <cstddef>

#include "platform/FileStatus.h"

namespace platform {

class FileIo {
 public:
  virtual ~FileIo() = default;
  virtual int Open(const char* path, int flags) = 0;
  virtual int Fstat(int fd, FileStatus* st) = 0;
  virtual ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) = 0;
  virtual ssize_t Pwrite(int fd, const void* buffer, std::size_t count, off_t offset) = 0;
  virtual int Fdatasync(int fd) = 0;
  // Every file system holding `fd`: all its dirty data made durable. (On
  // Windows: every file this program has written on that volume.)
  virtual int Syncfs(int fd) = 0;
  virtual int Ftruncate(int fd, off_t length) = 0;
  virtual int Close(int fd) = 0;
  // Takes an advisory lock on the whole open file `fd`, held by its open
  // file description until it is closed: exclusive for a writer, shared for
  // a reader. Never waits. 0, EWOULDBLOCK when another holder has it, or
  // the errno of another failure.
  virtual int TryLock(int fd, bool exclusive);
};

// The real system calls.
[[nodiscard]] FileIo& SystemFileIo();

// Whole-count helpers: a short count is continued, EINTR retried. 0 or errno.
[[nodiscard]] int ReadFully(FileIo& io, int fd, void* buffer, std::size_t count, off_t offset,
                            std::size_t& done);
[[nodiscard]] int WriteFully(FileIo& io, int fd, const void* buffer, std::size_t count,
                             off_t offset);

}  // namespace platform
