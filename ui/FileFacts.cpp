#include "ui/FileFacts.h"

#include "platform/ByteOrder.h"
#include "platform/mmio/MmioFile.h"

namespace ui {

double FileFacts::Seconds() const {
  const uint32_t frameBytes = uint32_t{channels} * ((bitsPerSample + 7u) / 8u);
  if (!hasFormat || !hasData || frameBytes == 0 || sampleRate == 0) return -1;
  return static_cast<double>(dataBytes / frameBytes) / sampleRate;
}

engine::clsAcidSettings FileFacts::Acid() const {
  engine::clsAcidSettings acid;
  acid.SetMode(acidMode);
  acid.SetLoopBeats(acidBeats);
  acid.SetTempo(acidTempo);
  acid.SetMidiBase(acidRoot);
  return acid;
}

void FileFacts::SetAcid(const engine::clsAcidSettings& acid) {
  acidMode = acid.Mode();
  acidBeats = acid.LoopBeats();
  acidTempo = acid.Tempo();
  acidRoot = acid.MidiBase();
}

FileFacts ReadFileFacts(const std::string& path) {
  using platform::StringToFOURCC;
  FileFacts facts;
  auto file = platform::MmioFile::Open(path, platform::MmioFile::Access::Read);
  if (!file) {
    facts.state = FileFacts::State::Unreadable;
    return facts;
  }
  platform::ChunkInfo form;
  form.fccType = StringToFOURCC("WAVE");
  if (file->Descend(form, nullptr, platform::kMmioFindRiff) != platform::kMmioOk) {
    facts.state = FileFacts::State::NotWave;
    return facts;
  }
  facts.state = FileFacts::State::Read;
  const platform::FOURCC fmtId = StringToFOURCC("fmt ");
  const platform::FOURCC dataId = StringToFOURCC("data");
  const platform::FOURCC acidId = StringToFOURCC("acid");
  // One pass over the form's chunks; the audio itself is stepped over.
  platform::ChunkInfo chunk;
  while (file->Descend(chunk, &form, 0) == platform::kMmioOk) {
    if (chunk.ckid == fmtId && !facts.hasFormat && chunk.cksize >= 16) {
      // fmt body: 0 format tag, 2 channels, 4 sample rate, 8 byte rate,
      // 12 block align, 14 bits per sample
      uint8_t fmt[16];
      if (file->Read(fmt, sizeof fmt) == sizeof fmt) {
        facts.hasFormat = true;
        facts.channels = platform::LoadLe16(fmt + 2);
        facts.sampleRate = platform::LoadLe32(fmt + 4);
        facts.bitsPerSample = platform::LoadLe16(fmt + 14);
      }
    } else if (chunk.ckid == dataId && !facts.hasData) {
      facts.hasData = true;
      facts.dataBytes = chunk.cksize;
    } else if (chunk.ckid == acidId && !facts.hasAcid) {
      facts.hasAcid = true;
      facts.acidSize = chunk.cksize;
      facts.SetAcid(engine::clsAcidSettings());
      engine::clsAcidSettings::Body body{};
      if (chunk.cksize >= body.size() &&
          file->Read(body.data(), static_cast<int32_t>(body.size())) ==
              static_cast<int32_t>(body.size())) {
        facts.SetAcid(engine::clsAcidSettings(body));
      }
    }
    if (file->Ascend(chunk, 0) != platform::kMmioOk) break;
  }
  return facts;
}

}  // namespace ui
