// SPDX-License-Identifier: GPL-3.0-or-later
// Tags arbitrary bytes written to a temp file and checks the result against
// a plain model of the rules: the file is unchanged, or changed exactly as an
// append or an overwrite would change it.
//
// Input: byte 0 picks the mode, byte 1 the answer to the re-tag question,
// byte 2 the loop's beats; the rest is the file.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/AcidMode.h"
#include "engine/acidize.h"
#include "platform/ByteOrder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The real calls without the syncs: durability is not what is fuzzed, and a
// sync per input would slow the run a hundredfold.
class NoSyncIo final : public platform::FileIo {
 public:
  int Open(const char* path, int flags) override { return Real().Open(path, flags); }
  int Fstat(int fd, platform::FileStatus* st) override { return Real().Fstat(fd, st); }
  ssize_t Pread(int fd, void* b, std::size_t n, off_t at) override {
    return Real().Pread(fd, b, n, at);
  }
  ssize_t Pwrite(int fd, const void* b, std::size_t n, off_t at) override {
    return Real().Pwrite(fd, b, n, at);
  }
  int Fdatasync(int) override { return 0; }
  int Syncfs(int) override { return 0; }
  int Ftruncate(int fd, off_t length) override { return Real().Ftruncate(fd, length); }
  int Close(int fd) override { return Real().Close(fd); }

 private:
  static platform::FileIo& Real() { return platform::SystemFileIo(); }
};

class FuzzPrompter final : public engine::Prompter {
 public:
  int32_t Confirm(const std::string&, const std::string&) override { return answer; }
  int32_t answer = engine::kAnswerYes;
};

uint32_t Le32(const Bytes& b, uint64_t at) {
  return platform::LoadLe32(b.data() + at);
}
bool IdAt(const Bytes& b, uint64_t at, const char* id) {
  return b[at] == id[0] && b[at + 1] == id[1] && b[at + 2] == id[2] && b[at + 3] == id[3];
}

struct Expected {
  Bytes bytes;
  std::optional<std::string> message;  // how the one message that must be shown starts
};

// The rules, written as plainly as possible. `body` is what a write puts down.
Expected Model(const Bytes& in, const engine::clsAcidSettings::Body& body, bool retagYes,
               const std::string& path) {
  const uint64_t n = in.size();
  uint64_t off = 0;
  std::optional<uint64_t> form;
  while (off + 8 <= n) {
    const uint32_t sz = Le32(in, off + 4);
    if (IdAt(in, off, "RIFF") && off + 12 <= n && IdAt(in, off + 8, "WAVE")) {
      form = off;
      break;
    }
    off += 8 + uint64_t{sz} + (sz & 1u);
  }
  if (!form) return {in, path + ": not a WAVE file"};
  const uint64_t r = *form;
  const uint64_t end = r + 8 + Le32(in, r + 4);
  uint64_t acid = r + 12;
  bool found = false;
  while (acid < end && acid + 8 <= n) {
    if (IdAt(in, acid, "acid")) {
      found = true;
      break;
    }
    const uint32_t sz = Le32(in, acid + 4);
    acid += 8 + uint64_t{sz} + (sz & 1u);
  }
  if (found) {
    if (Le32(in, acid + 4) != 24) return {in, std::nullopt};
    if (!retagYes) return {in, std::nullopt};
    // A chunk cut short by the end of the file is completed by its body.
    Bytes out = in;
    out.resize(std::max<uint64_t>(n, acid + 8 + 24));
    std::copy(body.begin(), body.end(), out.begin() + static_cast<long>(acid + 8));
    return {out, std::nullopt};
  }
  // The walk again, remembering the last chunk's size.
  uint64_t p = r + 12;
  uint32_t lastSize = 0;
  while (p < end && p + 8 <= n) {
    lastSize = Le32(in, p + 4);
    p += 8 + uint64_t{lastSize} + (lastSize & 1u);
  }
  // After the form: exactly the start of our own 32-byte chunk (as much of
  // its header as there is) is an unfinished tag; anything else stays.
  if (p < n) {
    const uint8_t header[8] = {'a', 'c', 'i', 'd', 24, 0, 0, 0};
    const bool ours = n - p <= 32 && std::equal(header, header + std::min<uint64_t>(n - p, 8),
                                                in.begin() + long(p));
    if (!ours) return {in, std::nullopt};
  }
  // Only an odd-sized last chunk may lack its one pad byte.
  if (p > n + 1 || (p == n + 1 && lastSize % 2 == 0))
    return {in, path + ": a chunk claims more bytes than the file holds"};
  if (p + 32 - (r + 8) > UINT32_MAX) return {in, path + ": the WAVE form would grow beyond 4 GiB"};
  Bytes out(in.begin(), in.begin() + static_cast<long>(std::min(p, n)));
  if (p == n + 1) out.push_back(0);
  const uint8_t header[8] = {'a', 'c', 'i', 'd', 24, 0, 0, 0};
  out.insert(out.end(), header, header + 8);
  out.insert(out.end(), body.begin(), body.end());
  const uint64_t size = p + 24 - r;
  for (int i = 0; i < 4; ++i)
    out[r + 4 + static_cast<uint64_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
  return {out, std::nullopt};
}

Bytes ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void Fail(const char* what, const Bytes& in) {
  std::fprintf(stderr, "acidize_fuzz: %s (input of %zu bytes)\n", what, in.size());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static const int32_t kModes[] = {engine::kModeOneShot,      engine::kModeLoop,
                                   engine::kModeLoopWithRoot, engine::kModeDiskBasedWithoutTempo,
                                   engine::kModeDiskBased,    engine::kModeDiskBasedWithRoot};
  static const std::string path = "/tmp/quorvane-fuzz-" + std::to_string(::getpid()) + ".wav";
  const Bytes in(data + 3, data + size);
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(in.data()), static_cast<std::streamsize>(in.size()));
  }
  engine::clsAcidSettings settings;
  settings.SetMode(kModes[data[0] % std::size(kModes)]);
  settings.SetLoopBeats(data[2] + 1);
  const bool retagYes = data[1] & 1;
  FuzzPrompter prompter;
  prompter.answer = retagYes ? engine::kAnswerYes : engine::kAnswerNo;
  int32_t ro = 0, rt = 0;
  static NoSyncIo io;
  const engine::Outcome outcome = engine::AcidizeFile(path, settings, ro, rt, prompter, io);

  Expected expected = Model(in, settings.Contents(), retagYes, path);
  const Bytes after = ReadAll(path);
  if (after != expected.bytes) Fail("file differs from the model", in);
  if (!outcome.Tagged() && after != in) Fail("changed but not reported as tagged", in);
  if (expected.message) {
    if (!outcome.message || outcome.message->text.rfind(*expected.message, 0) != 0) {
      Fail("expected message missing", in);
    }
  } else if (outcome.message) {
    Fail(("unexpected message: " + outcome.message->text).c_str(), in);
  }
  return 0;
}
