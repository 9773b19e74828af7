// SPDX-License-Identifier: GPL-3.0-or-later
// An LD_PRELOAD library that watches, breaks or records the file calls a
// program makes on the files under one folder. Built with the tests only.
//
// Environment:
//   QV_SHIM_DIR    act only on descriptors opened on a path under this folder
//   QV_SHIM_OUT    file that receives "count KIND N" per kind at exit and a
//                  "fired KIND N WRITTEN PATH" line whenever a fault is injected
//   QV_SHIM_FAULT  KIND:N:TYPE[:sticky][:trunc]: the Nth call of KIND fails.
//                  TYPE eio, enospc, short (reads and writes move half the
//                  bytes, at least one; other kinds fail with EIO) or cut (the
//                  file is cut short where the read starts, as by another
//                  program, and the read goes on; other kinds fail with EIO) or
//                  gone (KIND open only: the file is deleted just before it is
//                  opened, as by another program); sticky: every
//                  later call of KIND fails too; trunc: every ftruncate after
//                  the fault fails with EIO; allsync: every fdatasync, fsync
//                  and syncfs after it fails too, as after a lost write-back.
//   QV_SHIM_SKIP_SYNC=1  syncs on the folder succeed (and are logged) without
//                  reaching the disk: the tests judge the order of calls, and a
//                  real sync on a busy disk costs milliseconds
//   QV_SHIM_LOG    file that receives, in order, what reached the files:
//                    O INODE PATH           a watched file was opened
//                    W INODE OFFSET HEX     bytes written (only those written)
//                    T INODE LENGTH         ftruncate done
//                    S INODE SEQ            fsync/fdatasync done: covers that
//                                           file's lines before line SEQ
//                    G SEQ                  syncfs/sync done: covers every
//                                           line before line SEQ
//                    X NAME INODE           a call the log cannot model
//                  Lines are numbered from 0 in the order written.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum Kind {
  kPread,
  kPwrite,
  kRead,
  kWrite,
  kFdatasync,
  kFsync,
  kSyncfs,
  kFtruncate,
  kClose,
  kOpen,
  kKinds
};
constexpr const char* kKindNames[kKinds] = {"pread", "pwrite", "read",      "write", "fdatasync",
                                            "fsync", "syncfs", "ftruncate", "close", "open"};

enum class FaultType { kNone, kEio, kEnospc, kShort, kCut, kGone };

struct Fault {
  int kind = -1;
  long index = 0;
  FaultType type = FaultType::kNone;
  bool sticky = false;
  bool failTruncateAfter = false;
  bool failSyncsAfter = false;
};

constexpr int kMaxFd = 4096;

struct Watched {
  bool on = false;
  bool written = false;
  unsigned long inode = 0;
};

// Real functions, found once.
template <class F>
F Real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
using OpenFn = int (*)(const char*, int, ...);
using OpenatFn = int (*)(int, const char*, int, ...);
using PreadFn = ssize_t (*)(int, void*, size_t, off_t);
using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);
using ReadFn = ssize_t (*)(int, void*, size_t);
using WriteFn = ssize_t (*)(int, const void*, size_t);
using FdFn = int (*)(int);
using TruncFn = int (*)(int, off_t);
using VoidFn = void (*)();
using VecFn = ssize_t (*)(int, const struct iovec*, int);
using PvecFn = ssize_t (*)(int, const struct iovec*, int, off_t);
using Pvec2Fn = ssize_t (*)(int, const struct iovec*, int, off_t, int);
using FallocFn = int (*)(int, int, off_t, off_t);
using RangeFn = int (*)(int, off64_t, off64_t, unsigned int);

struct State {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  char dir[4096] = {};
  size_t dirLength = 0;
  dev_t dirDevice = 0;
  int outFd = -1;
  int logFd = -1;
  long logLines = 0;
  long counts[kKinds] = {};
  bool fired = false;
  bool skipSync = false;
  Fault fault;
  Watched fds[kMaxFd];
};

State g;

// Resolved lazily as well: a constructor of another library may call us first.
OpenFn realOpen;
OpenatFn realOpenat;
PreadFn realPread;
PwriteFn realPwrite;
ReadFn realRead;
WriteFn realWrite;
FdFn realFdatasync, realFsync, realSyncfs, realClose;
TruncFn realFtruncate;
VoidFn realSync;

void Resolve() {
  if (realClose) return;
  realOpen = Real<OpenFn>("open");
  realOpenat = Real<OpenatFn>("openat");
  realPread = Real<PreadFn>("pread");
  realPwrite = Real<PwriteFn>("pwrite");
  realRead = Real<ReadFn>("read");
  realWrite = Real<WriteFn>("write");
  realFdatasync = Real<FdFn>("fdatasync");
  realFsync = Real<FdFn>("fsync");
  realSyncfs = Real<FdFn>("syncfs");
  realFtruncate = Real<TruncFn>("ftruncate");
  realSync = Real<VoidFn>("sync");
  realClose = Real<FdFn>("close");
}

void WriteAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    ssize_t n = realWrite(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

// Appends one line to the log; the caller holds the lock. Returns its number.
long LogLine(const char* text, size_t length) {
  if (g.logFd < 0) return -1;
  WriteAll(g.logFd, text, length);
  return g.logLines++;
}

bool ParseFault(const char* text, Fault& fault) {
  char copy[256];
  std::snprintf(copy, sizeof copy, "%s", text);
  char* save = nullptr;
  char* kind = ::strtok_r(copy, ":", &save);
  char* index = ::strtok_r(nullptr, ":", &save);
  char* type = ::strtok_r(nullptr, ":", &save);
  if (!kind || !index || !type) return false;
  for (int k = 0; k < kKinds; ++k) {
    if (std::strcmp(kind, kKindNames[k]) == 0) fault.kind = k;
  }
  fault.index = std::strtol(index, nullptr, 10);
  if (std::strcmp(type, "eio") == 0) fault.type = FaultType::kEio;
  if (std::strcmp(type, "enospc") == 0) fault.type = FaultType::kEnospc;
  if (std::strcmp(type, "short") == 0) fault.type = FaultType::kShort;
  if (std::strcmp(type, "cut") == 0) fault.type = FaultType::kCut;
  if (std::strcmp(type, "gone") == 0) fault.type = FaultType::kGone;
  for (char* flag; (flag = ::strtok_r(nullptr, ":", &save));) {
    if (std::strcmp(flag, "sticky") == 0) fault.sticky = true;
    if (std::strcmp(flag, "trunc") == 0) fault.failTruncateAfter = true;
    if (std::strcmp(flag, "allsync") == 0) fault.failSyncsAfter = true;
  }
  return fault.kind >= 0 && fault.index > 0 && fault.type != FaultType::kNone;
}

__attribute__((constructor)) void Start() {
  Resolve();
  const char* dir = std::getenv("QV_SHIM_DIR");
  struct stat st {};
  if (dir && ::realpath(dir, g.dir) && ::stat(g.dir, &st) == 0) {
    g.dirLength = std::strlen(g.dir);
    g.dirDevice = st.st_dev;
  }
  if (const char* out = std::getenv("QV_SHIM_OUT")) {
    g.outFd = realOpen(out, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  }
  if (const char* log = std::getenv("QV_SHIM_LOG")) {
    g.logFd = realOpen(log, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  }
  if (const char* skip = std::getenv("QV_SHIM_SKIP_SYNC")) g.skipSync = std::strcmp(skip, "1") == 0;
  if (const char* wanted = std::getenv("QV_SHIM_FAULT")) {
    if (!ParseFault(wanted, g.fault)) {
      std::fprintf(stderr, "faultshim: bad QV_SHIM_FAULT '%s'\n", wanted);
      std::abort();
    }
  }
}

__attribute__((destructor)) void Finish() {
  if (g.outFd < 0) return;
  pthread_mutex_lock(&g.lock);
  char line[64];
  for (int k = 0; k < kKinds; ++k) {
    int n = std::snprintf(line, sizeof line, "count %s %ld\n", kKindNames[k], g.counts[k]);
    WriteAll(g.outFd, line, static_cast<size_t>(n));
  }
  pthread_mutex_unlock(&g.lock);
}

bool Watching(int fd) {
  return g.dirLength > 0 && fd >= 0 && fd < kMaxFd && g.fds[fd].on;
}

void Track(int fd) {
  if (fd < 0 || fd >= kMaxFd || g.dirLength == 0) return;
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = ::readlink(link, path, sizeof path - 1);
  if (n <= 0) return;
  path[n] = '\0';
  if (std::strncmp(path, g.dir, g.dirLength) != 0 || path[g.dirLength] != '/') return;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  pthread_mutex_lock(&g.lock);
  g.fds[fd] = Watched{true, false, static_cast<unsigned long>(st.st_ino)};
  char line[4200];
  int length = std::snprintf(line, sizeof line, "O %lu %s\n", g.fds[fd].inode, path);
  LogLine(line, static_cast<size_t>(std::min<int>(length, sizeof line - 1)));
  pthread_mutex_unlock(&g.lock);
}

// Counts a call on a watched descriptor and says which fault, if any, it gets.
FaultType Decide(Kind kind, int fd) {
  pthread_mutex_lock(&g.lock);
  const long index = ++g.counts[kind];
  FaultType type = FaultType::kNone;
  const bool isSync = kind == kFdatasync || kind == kFsync || kind == kSyncfs;
  if (kind == kFtruncate && g.fired && g.fault.failTruncateAfter) {
    type = FaultType::kEio;
  } else if (isSync && g.fired && g.fault.failSyncsAfter) {
    type = g.fault.type;
  } else if (g.fault.kind == kind &&
             (index == g.fault.index || (g.fault.sticky && index > g.fault.index))) {
    type = g.fault.type;
    g.fired = true;
    if (g.outFd >= 0) {
      char line[4200], link[64], path[4096] = "?";
      std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
      ssize_t n = ::readlink(link, path, sizeof path - 1);
      if (n > 0) path[n] = '\0';
      int length = std::snprintf(line, sizeof line, "fired %s %ld %d %s\n", kKindNames[kind], index,
                                 Watching(fd) && g.fds[fd].written ? 1 : 0, path);
      WriteAll(g.outFd, line, static_cast<size_t>(std::min<int>(length, sizeof line - 1)));
    }
  }
  pthread_mutex_unlock(&g.lock);
  if (type == FaultType::kShort && kind != kPread && kind != kPwrite && kind != kRead &&
      kind != kWrite) {
    type = FaultType::kEio;
  }
  if (type == FaultType::kCut && kind != kPread && kind != kRead) type = FaultType::kEio;
  if (type == FaultType::kGone) type = FaultType::kEio;
  return type;
}

int Fail(FaultType type) {
  errno = type == FaultType::kEnospc ? ENOSPC : EIO;
  return -1;
}

// Cuts the file open on `fd` to `length` bytes, through its own path: the
// descriptor may be read-only.
void CutFile(int fd, off_t length) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  if (::truncate(link, length) != 0) {
    std::fprintf(stderr, "faultshim: cannot cut %s\n", link);
    std::abort();
  }
}

size_t Shortened(size_t count) {
  return count > 1 ? count / 2 : count;
}

void LogWrite(int fd, off_t offset, const void* bytes, ssize_t n) {
  pthread_mutex_lock(&g.lock);
  g.fds[fd].written = true;
  if (g.logFd >= 0 && n > 0) {
    static const char kHex[] = "0123456789abcdef";
    const auto* b = static_cast<const unsigned char*>(bytes);
    char head[64];
    int length = std::snprintf(head, sizeof head, "W %lu %lld ", g.fds[fd].inode,
                               static_cast<long long>(offset));
    WriteAll(g.logFd, head, static_cast<size_t>(length));
    char chunk[512];
    size_t used = 0;
    for (ssize_t i = 0; i < n; ++i) {
      chunk[used++] = kHex[b[i] >> 4];
      chunk[used++] = kHex[b[i] & 15];
      if (used == sizeof chunk) {
        WriteAll(g.logFd, chunk, used);
        used = 0;
      }
    }
    chunk[used++] = '\n';
    LogLine(chunk, used);
  }
  pthread_mutex_unlock(&g.lock);
}

long SequenceNow() {
  pthread_mutex_lock(&g.lock);
  long seq = g.logLines;
  pthread_mutex_unlock(&g.lock);
  return seq;
}

void LogSync(int fd, long since, bool all) {
  pthread_mutex_lock(&g.lock);
  char line[64];
  int length = all ? std::snprintf(line, sizeof line, "G %ld\n", since)
                   : std::snprintf(line, sizeof line, "S %lu %ld\n",
                                   Watching(fd) ? g.fds[fd].inode : 0, since);
  LogLine(line, static_cast<size_t>(length));
  pthread_mutex_unlock(&g.lock);
}

void LogUnmodelled(const char* name, int fd) {
  pthread_mutex_lock(&g.lock);
  char line[96];
  int length = std::snprintf(line, sizeof line, "X %s %lu\n", name, g.fds[fd].inode);
  LogLine(line, static_cast<size_t>(length));
  pthread_mutex_unlock(&g.lock);
}

ssize_t DoPread(int fd, void* buffer, size_t count, off_t offset) {
  Resolve();
  if (!Watching(fd)) return realPread(fd, buffer, count, offset);
  FaultType fault = Decide(kPread, fd);
  if (fault == FaultType::kEio || fault == FaultType::kEnospc) return Fail(fault);
  if (fault == FaultType::kCut) CutFile(fd, offset);
  return realPread(fd, buffer, fault == FaultType::kShort ? Shortened(count) : count, offset);
}

ssize_t DoPwrite(int fd, const void* buffer, size_t count, off_t offset) {
  Resolve();
  if (!Watching(fd)) return realPwrite(fd, buffer, count, offset);
  FaultType fault = Decide(kPwrite, fd);
  if (fault == FaultType::kEio || fault == FaultType::kEnospc) return Fail(fault);
  ssize_t n = realPwrite(fd, buffer, fault == FaultType::kShort ? Shortened(count) : count, offset);
  if (n > 0) LogWrite(fd, offset, buffer, n);
  return n;
}

// syncfs on any descriptor of the folder's file system covers the folder.
bool SameFileSystem(int fd) {
  struct stat st {};
  return g.dirLength > 0 && ::fstat(fd, &st) == 0 && st.st_dev == g.dirDevice;
}

int DoSync(Kind kind, FdFn real, int fd) {
  Resolve();
  if (!Watching(fd) && !(kind == kSyncfs && SameFileSystem(fd))) return real(fd);
  FaultType fault = Decide(kind, fd);
  if (fault != FaultType::kNone) return Fail(fault);
  const long since = SequenceNow();
  int result = g.skipSync ? 0 : real(fd);
  if (result == 0) LogSync(fd, since, kind == kSyncfs);
  return result;
}

int DoFtruncate(int fd, off_t length) {
  Resolve();
  if (!Watching(fd)) return realFtruncate(fd, length);
  FaultType fault = Decide(kFtruncate, fd);
  if (fault != FaultType::kNone) return Fail(fault);
  int result = realFtruncate(fd, length);
  if (result == 0) {
    pthread_mutex_lock(&g.lock);
    g.fds[fd].written = true;
    char line[96];
    int n = std::snprintf(line, sizeof line, "T %lu %lld\n", g.fds[fd].inode,
                          static_cast<long long>(length));
    LogLine(line, static_cast<size_t>(n));
    pthread_mutex_unlock(&g.lock);
  }
  return result;
}

// Before an open: opens of existing files under the folder are counted,
// and the faulted one finds its file deleted.
void BeforeOpen(int dirfd, const char* path) {
  if (g.dirLength == 0 || !path || (dirfd != AT_FDCWD && path[0] != '/')) return;
  char full[4096];
  if (!::realpath(path, full) || std::strncmp(full, g.dir, g.dirLength) != 0 ||
      full[g.dirLength] != '/') {
    return;
  }
  pthread_mutex_lock(&g.lock);
  const long index = ++g.counts[kOpen];
  const bool fire = g.fault.kind == kOpen && g.fault.type == FaultType::kGone &&
                    (index == g.fault.index || (g.fault.sticky && index > g.fault.index));
  if (fire) {
    g.fired = true;
    if (g.outFd >= 0) {
      char line[4200];
      const int length = std::snprintf(line, sizeof line, "fired open %ld 0 %s\n", index, full);
      WriteAll(g.outFd, line, static_cast<size_t>(std::min<int>(length, sizeof line - 1)));
    }
  }
  pthread_mutex_unlock(&g.lock);
  if (fire) ::unlink(full);
}

int OpenMode(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, int) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  Resolve();
  va_list args;
  va_start(args, flags);
  int mode = OpenMode(flags, args);
  va_end(args);
  BeforeOpen(AT_FDCWD, path);
  int fd = realOpen(path, flags, mode);
  Track(fd);
  return fd;
}
int openat(int dirfd, const char* path, int flags, ...) {
  Resolve();
  va_list args;
  va_start(args, flags);
  int mode = OpenMode(flags, args);
  va_end(args);
  BeforeOpen(dirfd, path);
  int fd = realOpenat(dirfd, path, flags, mode);
  Track(fd);
  return fd;
}

// A fortified build (_FORTIFY_SOURCE) calls these in place of open and
// openat when it can check the flags at compile time.
int __open_2(const char* path, int flags) {
  Resolve();
  BeforeOpen(AT_FDCWD, path);
  int fd = realOpen(path, flags, 0);
  Track(fd);
  return fd;
}
int __openat_2(int dirfd, const char* path, int flags) {
  Resolve();
  BeforeOpen(dirfd, path);
  int fd = realOpenat(dirfd, path, flags, 0);
  Track(fd);
  return fd;
}
int __open64_2(const char* path, int flags) __attribute__((alias("__open_2")));
int __openat64_2(int dirfd, const char* path, int flags) __attribute__((alias("__openat_2")));

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  return DoPread(fd, buffer, count, offset);
}
// And these in place of pread and read where it knows the buffer's size.
ssize_t __pread_chk(int fd, void* buffer, size_t count, off_t offset, size_t) {
  return DoPread(fd, buffer, count, offset);
}
ssize_t __pread64_chk(int fd, void* buffer, size_t count, off_t offset, size_t)
    __attribute__((alias("__pread_chk")));
ssize_t __read_chk(int fd, void* buffer, size_t count, size_t) {
  return read(fd, buffer, count);
}
ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  return DoPwrite(fd, buffer, count, offset);
}

ssize_t read(int fd, void* buffer, size_t count) {
  Resolve();
  if (!Watching(fd)) return realRead(fd, buffer, count);
  FaultType fault = Decide(kRead, fd);
  if (fault == FaultType::kEio || fault == FaultType::kEnospc) return Fail(fault);
  if (fault == FaultType::kCut) CutFile(fd, ::lseek(fd, 0, SEEK_CUR));
  return realRead(fd, buffer, fault == FaultType::kShort ? Shortened(count) : count);
}

ssize_t write(int fd, const void* buffer, size_t count) {
  Resolve();
  if (!Watching(fd)) return realWrite(fd, buffer, count);
  FaultType fault = Decide(kWrite, fd);
  if (fault == FaultType::kEio || fault == FaultType::kEnospc) return Fail(fault);
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  ssize_t n = realWrite(fd, buffer, fault == FaultType::kShort ? Shortened(count) : count);
  if (n > 0) LogWrite(fd, at, buffer, n);
  return n;
}

int fdatasync(int fd) {
  Resolve();
  return DoSync(kFdatasync, realFdatasync, fd);
}
int fsync(int fd) {
  Resolve();
  return DoSync(kFsync, realFsync, fd);
}
int syncfs(int fd) {
  Resolve();
  return DoSync(kSyncfs, realSyncfs, fd);
}
void sync() {
  Resolve();
  const long since = SequenceNow();
  realSync();
  LogSync(0, since, true);
}

int ftruncate(int fd, off_t length) {
  return DoFtruncate(fd, length);
}

// The large-file names are the same calls on a 64-bit system.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int dirfd, const char* path, int flags, ...) __attribute__((alias("openat")));
ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) __attribute__((alias("pread")));
ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset)
    __attribute__((alias("pwrite")));
int ftruncate64(int fd, off_t length) __attribute__((alias("ftruncate")));

int close(int fd) {
  Resolve();
  if (!Watching(fd)) return realClose(fd);
  FaultType fault = Decide(kClose, fd);
  pthread_mutex_lock(&g.lock);
  g.fds[fd].on = false;
  pthread_mutex_unlock(&g.lock);
  // The descriptor is gone whatever close reports, as on Linux.
  int result = realClose(fd);
  return fault != FaultType::kNone ? Fail(fault) : result;
}

// Calls the log cannot model: recorded so that a test fails loudly instead of
// judging an incomplete picture.
ssize_t writev(int fd, const struct iovec* iov, int count) {
  static VecFn real = Real<VecFn>("writev");
  if (Watching(fd)) LogUnmodelled("writev", fd);
  return real(fd, iov, count);
}
ssize_t pwritev(int fd, const struct iovec* iov, int count, off_t offset) {
  static PvecFn real = Real<PvecFn>("pwritev");
  if (Watching(fd)) LogUnmodelled("pwritev", fd);
  return real(fd, iov, count, offset);
}
ssize_t pwritev2(int fd, const struct iovec* iov, int count, off_t offset, int flags) {
  static Pvec2Fn real = Real<Pvec2Fn>("pwritev2");
  if (Watching(fd)) LogUnmodelled("pwritev2", fd);
  return real(fd, iov, count, offset, flags);
}
int fallocate(int fd, int mode, off_t offset, off_t length) {
  static FallocFn real = Real<FallocFn>("fallocate");
  if (Watching(fd)) LogUnmodelled("fallocate", fd);
  return real(fd, mode, offset, length);
}
int sync_file_range(int fd, off64_t offset, off64_t length, unsigned int flags) {
  static RangeFn real = Real<RangeFn>("sync_file_range");
  if (Watching(fd)) LogUnmodelled("sync_file_range", fd);
  return real(fd, offset, length, flags);
}

}  // extern "C"
