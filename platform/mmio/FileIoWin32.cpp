// SPDX-License-Identifier: GPL-3.0-or-later
// The file system calls on Windows: handles from CreateFileW behind small
// numbers, reads and writes at a position (OVERLAPPED offsets, never the
// handle's own file pointer), FlushFileBuffers where Linux syncs.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/FileAttributes.h"
#include "platform/Win32Paths.h"
#include "platform/mmio/FileIo.h"

namespace platform {

namespace {

struct OpenFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  uint64_t volume = 0;
  bool written = false;  // since its last flush
};

class SystemIo final : public FileIo {
 public:
  int Open(const char* path, int flags) override {
    const bool write = (flags & (O_WRONLY | O_RDWR)) != 0;
    // Others may read, write, rename and delete meanwhile, as on Linux.
    HANDLE h = ::CreateFileW(win32::SystemPath(path).c_str(),
                             GENERIC_READ | FILE_WRITE_ATTRIBUTES | (write ? GENERIC_WRITE : 0),
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Failed();
    FileStatus st{};
    (void)win32::StatusOf(h, st);
    std::lock_guard lock(mutex_);
    std::size_t fd = files_.size();
    if (unused_.empty()) {
      files_.emplace_back();
    } else {
      fd = unused_.back();
      unused_.pop_back();
    }
    files_[fd] = {h, st.st_dev, false};
    return static_cast<int>(fd);
  }

  int Fstat(int fd, FileStatus* st) override {
    HANDLE h = Handle(fd);
    if (h == INVALID_HANDLE_VALUE) return BadDescriptor();
    return win32::StatusOf(h, *st) ? 0 : -1;
  }

  ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) override {
    HANDLE h = Handle(fd);
    if (h == INVALID_HANDLE_VALUE) return BadDescriptor();
    OVERLAPPED at = At(offset);
    DWORD done = 0;
    if (!::ReadFile(h, buffer, Clamp(count), &done, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
      return Failed();
    }
    return static_cast<ssize_t>(done);
  }

  ssize_t Pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override {
    HANDLE h = Handle(fd);
    if (h == INVALID_HANDLE_VALUE) return BadDescriptor();
    MarkWritten(fd);
    OVERLAPPED at = At(offset);
    DWORD done = 0;
    if (!::WriteFile(h, buffer, Clamp(count), &done, &at)) return Failed();
    return static_cast<ssize_t>(done);
  }

  // FlushFileBuffers writes the file's data and its metadata, as fsync does.
  int Fdatasync(int fd) override {
    HANDLE h = Handle(fd);
    if (h == INVALID_HANDLE_VALUE) return BadDescriptor();
    {
      std::lock_guard lock(mutex_);
      files_[static_cast<std::size_t>(fd)].written = false;
    }
    return ::FlushFileBuffers(h) ? 0 : Failed();
  }

  // Windows cannot flush a whole volume without administrator rights: every
  // file this program wrote on the volume of `fd` is flushed instead, which
  // is all a batch's barrier needs. Flushes wait on the disk, so a large
  // group is flushed on a few threads at once.
  int Syncfs(int fd) override {
    std::vector<HANDLE> dirty;
    {
      std::lock_guard lock(mutex_);
      if (fd < 0 || static_cast<std::size_t>(fd) >= files_.size() ||
          files_[static_cast<std::size_t>(fd)].handle == INVALID_HANDLE_VALUE)
        return BadDescriptor();
      const uint64_t volume = files_[static_cast<std::size_t>(fd)].volume;
      for (auto& f : files_) {
        if (f.handle != INVALID_HANDLE_VALUE && f.written && f.volume == volume) {
          dirty.push_back(f.handle);
          f.written = false;
        }
      }
    }
    return FlushAll(dirty);
  }

  int Ftruncate(int fd, off_t length) override {
    HANDLE h = Handle(fd);
    if (h == INVALID_HANDLE_VALUE) return BadDescriptor();
    if (length < 0) {
      errno = EINVAL;
      return -1;
    }
    MarkWritten(fd);
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return ::SetFileInformationByHandle(h, FileEndOfFileInfo, &end, sizeof end) ? 0 : Failed();
  }

  int Close(int fd) override {
    HANDLE h = INVALID_HANDLE_VALUE;
    {
      std::lock_guard lock(mutex_);
      if (fd < 0 || static_cast<std::size_t>(fd) >= files_.size()) return BadDescriptor();
      h = files_[static_cast<std::size_t>(fd)].handle;
      if (h != INVALID_HANDLE_VALUE) {
        files_[static_cast<std::size_t>(fd)] = OpenFile{};
        unused_.push_back(static_cast<std::size_t>(fd));
      }
    }
    if (h == INVALID_HANDLE_VALUE) return BadDescriptor();
    return ::CloseHandle(h) ? 0 : Failed();
  }

 public:
  HANDLE HandleOf(int fd) { return Handle(fd); }

 private:
  static int Failed() {
    errno = win32::ErrnoFrom(::GetLastError());
    return -1;
  }
  static int BadDescriptor() {
    errno = EBADF;
    return -1;
  }
  static DWORD Clamp(std::size_t count) {
    return static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
  }
  static OVERLAPPED At(off_t offset) {
    OVERLAPPED at{};
    const auto o = static_cast<uint64_t>(offset);
    at.Offset = static_cast<DWORD>(o);
    at.OffsetHigh = static_cast<DWORD>(o >> 32);
    return at;
  }

  static int FlushAll(const std::vector<HANDLE>& handles) {
    constexpr std::size_t kPerThread = 64;
    constexpr std::size_t kMaxThreads = 8;
    std::vector<DWORD> errors(handles.size(), 0);
    auto flushRange = [&](std::size_t from, std::size_t step) {
      for (std::size_t i = from; i < handles.size(); i += step) {
        if (!::FlushFileBuffers(handles[i])) errors[i] = ::GetLastError();
      }
    };
    const std::size_t threads =
        std::min(kMaxThreads, (handles.size() + kPerThread - 1) / kPerThread);
    if (threads <= 1) {
      flushRange(0, 1);
    } else {
      std::vector<std::thread> workers;
      for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(flushRange, t, threads);
      flushRange(0, threads);
      for (auto& w : workers) w.join();
    }
    for (DWORD error : errors) {
      if (error != 0) {
        errno = win32::ErrnoFrom(error);
        return -1;
      }
    }
    return 0;
  }

  HANDLE Handle(int fd) {
    std::lock_guard lock(mutex_);
    if (fd < 0 || static_cast<std::size_t>(fd) >= files_.size()) return INVALID_HANDLE_VALUE;
    return files_[static_cast<std::size_t>(fd)].handle;
  }
  void MarkWritten(int fd) {
    std::lock_guard lock(mutex_);
    files_[static_cast<std::size_t>(fd)].written = true;
  }

  std::mutex mutex_;
  std::vector<OpenFile> files_;
  std::vector<std::size_t> unused_;  // numbers of closed files, for reuse
};

SystemIo& TheSystemIo() {
  static SystemIo io;
  return io;
}

// The read-only attribute of an open file, set or cleared through its handle.
int SetReadOnly(int fd, bool readOnly) {
  HANDLE h = TheSystemIo().HandleOf(fd);
  if (h == INVALID_HANDLE_VALUE) return EBADF;
  FILE_BASIC_INFO info{};
  if (!::GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info)) {
    return win32::ErrnoFrom(::GetLastError());
  }
  DWORD bits = readOnly ? (info.FileAttributes | FILE_ATTRIBUTE_READONLY)
                        : (info.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  if (bits == 0) bits = FILE_ATTRIBUTE_NORMAL;
  if (bits == info.FileAttributes) return 0;
  info.FileAttributes = bits;
  return ::SetFileInformationByHandle(h, FileBasicInfo, &info, sizeof info)
             ? 0
             : win32::ErrnoFrom(::GetLastError());
}

}  // namespace

FileIo& SystemFileIo() {
  return TheSystemIo();
}

// Windows has no advisory locks: its byte-range locks would stop every other
// reader of the file. Runs at once are not kept apart here.
int FileIo::TryLock(int, bool) {
  return 0;
}

bool IsReadOnlyMode(unsigned int mode) {
  return (mode & S_IWUSR) == 0;
}

int ClearReadOnly(int fd, unsigned int) {
  return SetReadOnly(fd, false);
}

int RestoreMode(int fd, unsigned int mode) {
  return SetReadOnly(fd, IsReadOnlyMode(mode));
}

}  // namespace platform
