// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// RIFF file I/O over a POSIX file descriptor, with the observable bytes of the
// buffered RIFF file API: descend into / ascend out of chunks, create
// chunks, and rewrite a chunk's size when it was marked dirty.
//
// Chunk header on disk (little-endian):
//   offset 0  4 bytes  identifier ("RIFF", "fmt ", ...)
//   offset 4  4 bytes  size of the data (not counting header or pad byte)
//   offset 8  data; "RIFF"/"LIST" data start with a 4-byte form type
//   a pad byte of 0 follows data of odd size
//
// Reads go straight to the file and are exactly as large as asked (audio is
// never read); writes are collected and leave in one system call when the
// file is flushed, sought away from, ascended out of, or closed. A size field
// that lies outside the collected bytes is written only after everything
// before it has reached the disk (fdatasync).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mmio/FileIo.h"

namespace platform {

using FOURCC = uint32_t;

struct ChunkInfo {
  FOURCC ckid = 0;
  uint32_t cksize = 0;
  FOURCC fccType = 0;         // form type of "RIFF" / "LIST" chunks
  uint64_t dwDataOffset = 0;  // file offset of the data (just after the size field)
  uint32_t dwFlags = 0;       // kMmioDirty: Ascend rewrites the size
};

// Descend flags.
inline constexpr uint32_t kMmioFindChunk = 0x10;
inline constexpr uint32_t kMmioFindRiff = 0x20;
inline constexpr uint32_t kMmioFindList = 0x40;
// CreateChunk flags.
inline constexpr uint32_t kMmioCreateRiff = 0x20;
inline constexpr uint32_t kMmioCreateList = 0x40;
// ChunkInfo::dwFlags.
inline constexpr uint32_t kMmioDirty = 0x10000000;

// Results.
inline constexpr int32_t kMmioOk = 0;
inline constexpr int32_t kMmioErrCannotRead = 261;
inline constexpr int32_t kMmioErrCannotWrite = 262;
inline constexpr int32_t kMmioErrCannotSeek = 263;
inline constexpr int32_t kMmioErrChunkNotFound = 265;

// Seek origins.
inline constexpr int kSeekSet = 0;
inline constexpr int kSeekCur = 1;
inline constexpr int kSeekEnd = 2;

// The four characters of `text` (padded with blanks, case kept) as a FOURCC.
[[nodiscard]] FOURCC StringToFOURCC(std::string_view text);

class MmioFile {
 public:
  enum class Access { Read, ReadWrite };

  // Opens `path` at position 0. Only regular files are opened: anything else
  // (folder, FIFO, device) yields null without blocking. Null on failure;
  // errno tells why.
  [[nodiscard]] static std::unique_ptr<MmioFile> Open(const std::string& path,
                                                      Access access = Access::ReadWrite,
                                                      FileIo& io = SystemFileIo());
  // The same for a path its caller has just found to be a regular file: it
  // opens without blocking and still refuses anything else.
  [[nodiscard]] static std::unique_ptr<MmioFile> OpenRegular(const std::string& path, Access access,
                                                             FileIo& io);
  ~MmioFile();
  MmioFile(const MmioFile&) = delete;
  MmioFile& operator=(const MmioFile&) = delete;

  // Writes out collected bytes and closes. kMmioOk or kMmioErrCannotWrite.
  [[nodiscard]] int32_t Close();

  // Bytes read (0 at the end of the file), or -1 on failure.
  [[nodiscard]] int32_t Read(void* buffer, int32_t count);
  // Collects `count` bytes at the position: `count`, or -1 after a failure.
  [[nodiscard]] int32_t Write(const void* buffer, int32_t count);
  // The new position, or -1.
  [[nodiscard]] int64_t Seek(int64_t offset, int origin);
  [[nodiscard]] uint64_t Tell() const { return pos_; }
  // Length of the file including collected bytes.
  [[nodiscard]] uint64_t Size() const;
  // Writes collected bytes out; with `sync`, also makes them durable.
  [[nodiscard]] int32_t Flush(bool sync = false);

  // Reads a chunk header at the position (flags 0) or searches for the chunk
  // `ck` names (kMmioFindChunk: ckid; kMmioFindRiff / kMmioFindList: fccType)
  // inside `parent` (or the whole file). On success the position is at the
  // data (after the form type for RIFF/LIST). kMmioErrChunkNotFound when no
  // complete header is there or the parent's end is reached,
  // kMmioErrCannotRead on an I/O error.
  [[nodiscard]] int32_t Descend(ChunkInfo& ck, const ChunkInfo* parent, uint32_t flags);
  // Leaves `ck`: when it is dirty, rewrites its size as position minus data
  // offset (and pads to even); then moves to the chunk's padded end and
  // writes out collected bytes. Refuses to write a size after a failed write
  // or one above 0xFFFFFFFF.
  [[nodiscard]] int32_t Ascend(ChunkInfo& ck, uint32_t flags);
  // Writes a chunk header (and form type for kMmioCreateRiff/List) at the
  // position and marks `ck` dirty.
  [[nodiscard]] int32_t CreateChunk(ChunkInfo& ck, uint32_t flags);

  // Cuts the file to `length` (collected bytes beyond it are dropped).
  [[nodiscard]] int32_t Truncate(uint64_t length);

  // Unbuffered, for writers that order their own steps: each returns 0 or
  // the errno of the failure, whatever failed before. WriteAt continues
  // short writes and leaves the position alone.
  [[nodiscard]] int WriteAt(uint64_t offset, const void* buffer, std::size_t count);
  [[nodiscard]] int SyncData();
  [[nodiscard]] int ResizeTo(uint64_t length);
  // The length the file has on disk now (another process may have changed it).
  [[nodiscard]] int DiskLength(uint64_t& length);
  // Closes without writing collected bytes out: 0 or errno.
  [[nodiscard]] int CloseNow();
  // The device and inode of the open file.
  [[nodiscard]] uint64_t Device() const { return device_; }
  [[nodiscard]] uint64_t Inode() const { return inode_; }
  // Opened for reading and writing.
  [[nodiscard]] bool IsWritable() const { return writable_; }
  // The file's mode when it was opened.
  [[nodiscard]] unsigned int Mode() const { return mode_; }
  [[nodiscard]] int Descriptor() const { return fd_; }
  [[nodiscard]] FileIo& Io() const { return io_; }
  // errno of the last failed system call.
  [[nodiscard]] int LastErrno() const { return lastErrno_; }

  // A read or write has failed since open (or ClearErrors).
  [[nodiscard]] bool ReadFailed() const { return readFailed_; }
  [[nodiscard]] bool WriteFailed() const { return writeFailed_; }
  void ClearErrors();

 private:
  MmioFile(FileIo& io, int fd, const FileStatus& st);
  int32_t ReadAt(uint64_t offset, void* buffer, std::size_t count);
  int32_t WriteSizeField(uint64_t offset, uint32_t value);

  FileIo& io_;
  int fd_ = -1;
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
  unsigned int mode_ = 0;
  bool writable_ = false;
  int lastErrno_ = 0;
  uint64_t pos_ = 0;
  uint64_t fileSize_ = 0;         // on disk, as far as this handle knows
  uint64_t pendingOffset_ = 0;    // file offset of pending_[0]
  std::vector<uint8_t> pending_;  // collected, not yet written bytes
  bool unsynced_ = false;         // bytes written since the last fdatasync
  bool readFailed_ = false;
  bool writeFailed_ = false;
};

}  // namespace platform
