// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "engine/Reasons.h"
#include "engine/WaveFacts.h"
#include "engine/WaveReader.h"
#include "platform/RunTimeError.h"
#include "platform/mmio/FileIo.h"

namespace engine {

namespace {

// No chunk that is shown needs more; a larger one is read this far.
constexpr std::size_t kBodyLimit = std::size_t{1} << 20;

platform::RunTimeError FactsError(const std::string& description) {
  return platform::RunTimeError(platform::kAcidizeErrorNumber, "ReadWaveFacts", description);
}

}  // namespace

WaveFacts FactsOf(const WaveIndex& index, bool (*wantsBody)(const char id[4])) {
  WaveFacts facts;
  for (const Chunk& chunk : index.Chunks()) {
    char id[4];
    for (int i = 0; i < 4; ++i) id[i] = static_cast<char>(chunk.id >> (8 * i));
    std::vector<uint8_t> body;
    if (wantsBody(id)) body = index.Body(chunk, kBodyLimit);
    facts.Add(id, chunk.size, body);
    // A download cut short: the sound the file holds is less than it says.
    if (chunk.id == ChunkId("data") && chunk.cutShort && !facts.dataHeld) {
      facts.dataHeld = index.FileLength() - chunk.BodyOffset();
    }
  }
  return facts;
}

WaveFacts ReadWaveFacts(const std::string& path) {
  platform::FileIo& io = platform::SystemFileIo();
  // Without blocking: a FIFO named like a WAVE file must not hang the listing.
  const int fd = io.Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw FactsError(Describe(Reason::CannotOpen, WithErrno(errno)));
  std::unique_ptr<int, std::function<void(int*)>> closer(new int(fd), [&io](int* p) {
    (void)io.Close(*p);
    delete p;
  });
  platform::FileStatus st{};
  if (io.Fstat(fd, &st) != 0) throw FactsError(Describe(Reason::CannotRead, WithErrno(errno)));
  if (!S_ISREG(st.st_mode)) throw FactsError(Describe(Reason::NotRegularFile));
  try {
    FileBytes bytes(io, fd, static_cast<uint64_t>(st.st_size));
    const WaveIndex index(bytes);
    if (!index.IsWave()) throw FactsError(Describe(Reason::NotWave, index.NotWaveDetails()));
    return FactsOf(index);
  } catch (const ReadError& e) {
    throw FactsError(Describe(e.Code(), e.Details()));
  }
}

}  // namespace engine
