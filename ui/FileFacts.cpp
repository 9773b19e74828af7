// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileFacts.h"

#include <algorithm>

#include "engine/Audit.h"
#include "engine/WaveFacts.h"
#include "engine/WaveFile.h"
#include "engine/WaveReader.h"

namespace ui {

// Collects what a file's headers tell into one plain record. ReadFileFacts opens the file, goes
// through its chunk index and fills the fields part by part, setting a flag beside those that may
// be missing, and turns a std::exception into a state instead of passing it on. Acid and SetAcid
// carry the acid fields to and from the engine's record, and Seconds derives the playing time:
// 88200 frames at a rate of 44100 give 2.
double FileFacts::Seconds() const {
  if (!hasFrames || sampleRate == 0) return -1;
  return static_cast<double>(frames) / sampleRate;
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

FileFacts ReadFileFacts(const std::string& path, std::string* problems) {
  FileFacts facts;
  if (problems) problems->clear();
  try {
    const auto wave = engine::WaveFile::Open(path);
    const engine::WaveIndex& index = wave->Index();
    if (!index.IsWave()) {
      facts.state = FileFacts::State::NotWave;
      return facts;
    }
    facts.state = FileFacts::State::Read;
    if (const auto format = index.Format()) {
      facts.hasFormat = true;
      facts.channels = format->channels;
      facts.sampleRate = format->sampleRate;
      facts.bitsPerSample = format->bitsPerSample;
    }
    if (const auto dataSize = index.DataSize()) {
      facts.hasData = true;
      facts.dataBytes = *dataSize;
    }
    if (const auto frames = index.Frames()) {
      facts.hasFrames = true;
      facts.frames = *frames;
    }
    if (const engine::Chunk* acid = index.Find("acid")) {
      facts.hasAcid = true;
      facts.acidSize = acid->size;
      // The engine's defaults go in first, so the fields are defined even when the body comes back
      // shorter than a full record; a full one replaces them below.
      facts.SetAcid(engine::clsAcidSettings());
      const auto bytes = index.Body(*acid, engine::clsAcidSettings::kBodySize);
      if (bytes.size() == engine::clsAcidSettings::kBodySize) {
        engine::clsAcidSettings::Body body{};
        std::copy(bytes.begin(), bytes.end(), body.begin());
        facts.SetAcid(engine::clsAcidSettings(body));
      }
    }
    // The sampler chunk and the audit from the same walk, as --show and
    // --audit read them.
    const engine::WaveFacts tags = engine::FactsOf(index, &engine::WaveFacts::WantsTagBody);
    if (tags.smpl) {
      facts.hasSmpl = true;
      facts.smplUnityNote = tags.smpl->midiUnityNote;
      facts.smplLoops = static_cast<uint32_t>(tags.smpl->loops.size());
      if (!tags.smpl->loops.empty()) {
        const engine::SmplLoop& loop = tags.smpl->loops.front();
        facts.smplLoopType = loop.type;
        facts.smplLoopStart = loop.start;
        facts.smplLoopEnd = loop.end;
      }
    }
    if (problems) {
      for (const engine::AuditProblem& problem : engine::Audit(tags)) {
        // Put before the second problem and later ones, so the text has no trailing line break.
        if (!problems->empty()) *problems += '\n';
        *problems += problem.text;
      }
    }
  } catch (const std::exception&) {
    // A file that cannot be opened or read shows as such; what went wrong is
    // told when it is tagged.
    facts = {};
    // The exception may come midway, with the format already filled in, so the record is emptied
    // before this state is set.
    facts.state = FileFacts::State::Unreadable;
    if (problems) problems->clear();
  }
  return facts;
}

}  // namespace ui
