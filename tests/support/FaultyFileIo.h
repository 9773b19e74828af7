// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real file system calls with one planned fault: the n-th call of a kind
// fails (or does only part of its work), once or from then on.

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/mmio/FileIo.h"

namespace testing_support {

enum class Call { Pread, Pwrite, Fdatasync, Syncfs, Ftruncate, Close };

inline const char* CallName(Call call) {
  switch (call) {
    case Call::Pread:
      return "pread";
    case Call::Pwrite:
      return "pwrite";
    case Call::Fdatasync:
      return "fdatasync";
    case Call::Syncfs:
      return "syncfs";
    case Call::Ftruncate:
      return "ftruncate";
    case Call::Close:
      return "close";
  }
  return "?";
}

struct Fault {
  Call call = Call::Pwrite;
  int at = 0;                  // 1-based number of that call; 0 plans no fault
  int error = EIO;             // errno of the failure
  bool shortCount = false;     // does half of its bytes and says so, without an error
  bool sticky = false;         // every later call of the kind fails as well
  bool truncateFails = false;  // and every ftruncate from then on fails

  [[nodiscard]] std::string Describe() const {
    return std::string(CallName(call)) + " #" + std::to_string(at) +
           (shortCount        ? " short"
            : error == ENOSPC ? " ENOSPC"
                              : " EIO") +
           (sticky ? " sticky" : "") + (truncateFails ? " +ftruncate" : "");
  }
};

class FaultyFileIo final : public platform::FileIo {
 public:
  explicit FaultyFileIo(Fault fault = {}) : fault_(fault) {}

  int Open(const char* path, int flags) override {
    if (record) calls.push_back(std::string("open ") + path);
    return Real().Open(path, flags);
  }
  int Fstat(int fd, platform::FileStatus* st) override { return Real().Fstat(fd, st); }
  ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) override {
    if (beforePread) beforePread();
    if (Faulted(Call::Pread)) return Fail();
    if (halve_) count = Half(count);
    return Real().Pread(fd, buffer, count, offset);
  }
  ssize_t Pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override {
    if (Faulted(Call::Pwrite)) return Fail();
    if (halve_) count = Half(count);
    return Real().Pwrite(fd, buffer, count, offset);
  }
  // Syncs are counted and failed, but reach the disk only when asked for:
  // what they make durable matters to a power cut, not to these tests.
  int Fdatasync(int fd) override {
    if (Faulted(Call::Fdatasync)) return Fail();
    return realSyncs ? Real().Fdatasync(fd) : 0;
  }
  int Syncfs(int fd) override {
    if (record) calls.push_back("syncfs");
    if (beforeSyncfs) beforeSyncfs();
    if (Faulted(Call::Syncfs)) return Fail();
    return realSyncs ? Real().Syncfs(fd) : 0;
  }
  int Ftruncate(int fd, off_t length) override {
    if (Faulted(Call::Ftruncate) || truncateBroken_) return Fail();
    return Real().Ftruncate(fd, length);
  }
  int Close(int fd) override {
    const bool fail = Faulted(Call::Close);
    const int rc = Real().Close(fd);  // the descriptor is gone either way
    return fail ? Fail() : rc;
  }

  [[nodiscard]] int Count(Call call) const {
    auto it = counts_.find(call);
    return it == counts_.end() ? 0 : it->second;
  }
  [[nodiscard]] bool Fired() const { return fired_; }
  std::function<void()> beforePread;
  std::function<void()> beforeSyncfs;
  bool realSyncs = false;
  bool record = false;  // opens and barriers go to `calls`
  std::vector<std::string> calls;

 private:
  static platform::FileIo& Real() { return platform::SystemFileIo(); }
  static std::size_t Half(std::size_t count) { return count > 1 ? count / 2 : count; }

  // Counts the call; true when it is to fail.
  bool Faulted(Call call) {
    halve_ = false;
    const int n = ++counts_[call];
    if (fault_.at == 0 || call != fault_.call) return false;
    const bool now = n == fault_.at || (fault_.sticky && n > fault_.at);
    if (!now) return false;
    fired_ = true;
    if (fault_.truncateFails) truncateBroken_ = true;
    if (fault_.shortCount && (call == Call::Pread || call == Call::Pwrite)) {
      halve_ = true;
      return false;
    }
    return true;
  }
  int Fail() {
    errno = fault_.error;
    return -1;
  }

  Fault fault_;
  std::map<Call, int> counts_;
  bool halve_ = false;
  bool fired_ = false;
  bool truncateBroken_ = false;
};

}  // namespace testing_support
