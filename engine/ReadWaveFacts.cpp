#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/WaveFacts.h"
#include "platform/RunTimeError.h"
#include "platform/mmio/MmioFile.h"

namespace engine {

namespace {

// No chunk that is shown needs more; a larger one is read this far.
constexpr uint32_t kBodyLimit = 1u << 20;

platform::RunTimeError ReadError(const std::string& description) {
  return platform::RunTimeError(platform::kAcidizeErrorNumber, "ReadWaveFacts", description);
}

}  // namespace

WaveFacts ReadWaveFacts(const std::string& path) {
  using platform::ChunkInfo;
  auto file = platform::MmioFile::Open(path, platform::MmioFile::Access::Read);
  if (!file) throw ReadError("cannot open " + path + ": " + std::strerror(errno));
  auto readFailed = [&] {
    return ReadError("cannot read " + path + ": " + std::strerror(file->LastErrno()));
  };
  ChunkInfo form;
  form.fccType = platform::StringToFOURCC("WAVE");
  if (file->Descend(form, nullptr, platform::kMmioFindRiff) != platform::kMmioOk) {
    if (file->ReadFailed()) throw readFailed();
    throw ReadError("not a WAVE file: " + path);
  }
  WaveFacts facts;
  ChunkInfo sub;
  std::vector<uint8_t> body;
  while (file->Descend(sub, &form, 0) == platform::kMmioOk) {
    char id[4];
    std::memcpy(id, &sub.ckid, 4);
    body.clear();
    if (WaveFacts::WantsBody(id)) {
      body.resize(std::min(sub.cksize, kBodyLimit));
      // A LIST's read starts at its type, which the body includes.
      if (file->Seek(static_cast<int64_t>(sub.dwDataOffset), platform::kSeekSet) < 0) {
        throw readFailed();
      }
      const int32_t n = file->Read(body.data(), static_cast<int32_t>(body.size()));
      if (n < 0) throw readFailed();
      body.resize(static_cast<std::size_t>(n));
    }
    facts.Add(id, sub.cksize, body);
    if (file->Ascend(sub, 0) != platform::kMmioOk) break;
  }
  if (file->ReadFailed()) throw readFailed();
  return facts;
}

}  // namespace engine
