// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Audit.h"

#include <cmath>
#include <cstdio>

#include "engine/AcidMode.h"
#include "engine/Notes.h"

namespace engine {

namespace {

// Compares a file's acid chunk with the file's length and its sampler chunk, and words each
// disagreement with the numbers behind it. Audit chooses its tests by the kind that KindOf reads
// from the Mode, and TempoFromLength supplies the tempo a loop is measured against. A missing
// length or sampler chunk skips the tests that need it.
std::string Bpm(double bpm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", bpm);
  return text;
}

// "1 beat in its length makes", "4 beats in its length make".
std::string BeatsInLengthMake(int32_t beats) {
  return std::to_string(beats) +
         (beats == 1 ? " beat in its length makes " : " beats in its length make ");
}

std::string NoteText(int midi) {
  return std::string(NoteName(midi)) + " (MIDI " + std::to_string(midi) + ")";
}

}  // namespace

std::optional<double> TempoFromLength(const WaveFacts& facts, int32_t beats) {
  const auto seconds = facts.Seconds();
  // A length of zero would divide by zero and a negative one would give a negative tempo.
  if (!seconds || *seconds <= 0) return std::nullopt;
  // 8 beats in 4 s make 8 x 60 / 4 = 120 BPM.
  return beats * 60.0 / *seconds;
}

std::vector<AuditProblem> Audit(const WaveFacts& facts) {
  std::vector<AuditProblem> problems;
  if (!facts.acid) return problems;
  const AcidFacts& acid = *facts.acid;
  if (acid.size < clsAcidSettings::kBodySize) {
    // Nothing in a short body can be trusted.
    problems.push_back({AuditCode::kAcidSizeWrong,
                        "acid chunk of " + std::to_string(acid.size) + " bytes, not 24"});
    return problems;
  }
  const clsAcidSettings& s = acid.settings;
  const AcidKind kind = KindOf(s.Mode());
  if (kind == AcidKind::kLoop) {
    if (const auto expected = TempoFromLength(facts, s.LoopBeats())) {
      const double tempo = s.Tempo();
      // The tolerance grows with the expected tempo: at 120 BPM it is 0.6, so 120.5 passes and 121
      // is reported.
      if (std::abs(tempo - *expected) > kTempoTolerance * *expected) {
        problems.push_back({AuditCode::kLoopTempoOff, "loop tempo " + Bpm(tempo) + " BPM, but " +
                                                          BeatsInLengthMake(s.LoopBeats()) +
                                                          Bpm(*expected) + " BPM"});
      }
      // Tested apart from the stored tempo, so a tag that agrees with its length can still be
      // reported: 4 beats in 12 s make 20 BPM.
      if (*expected < kLowestLoopTempo || *expected > kHighestLoopTempo) {
        problems.push_back(
            {AuditCode::kBeatsOutOfRange,
             BeatsInLengthMake(s.LoopBeats()) + Bpm(*expected) + " BPM, outside 40 to 300"});
      }
    }
  }
  if (kind == AcidKind::kOneShot) {
    const auto seconds = facts.Seconds();
    if (seconds && *seconds > kLongestOneShotSeconds) {
      char text[80];
      std::snprintf(text, sizeof text, "one-shot of %.1f s, longer than 30 s", *seconds);
      problems.push_back({AuditCode::kLongOneShot, text});
    }
  }
  const bool rootBit = (s.Mode() & kModeBitRootNote) != 0;
  // A disk-based track without a root says middle C with the bit clear:
  // that is how such a track is written, not a lost root.
  const bool plainDiskBased = kind == AcidKind::kDiskBased && s.MidiBase() == kMiddleC;
  // A note of 0 counts as no root. For a disk-based track only middle C is excused; any other note
  // with the bit clear is reported.
  if (!rootBit && s.MidiBase() != 0 && !plainDiskBased) {
    problems.push_back(
        {AuditCode::kRootBitClear, "root note " + NoteText(s.MidiBase()) +
                                       " is ignored by readers: the root-note bit is clear"});
  }
  if (rootBit && facts.smpl) {
    // C++ keeps the sign of a remainder, hence the added 12 and the second modulo. 60 against 67
    // gives -7, then 5: different notes. 60 against 72 gives 0, then 12, then 0: the same note an
    // octave apart.
    const int smplNote = static_cast<int>(facts.smpl->midiUnityNote);
    // The acid root carries no octave of its own; the note names must agree.
    if ((((s.MidiBase() - smplNote) % 12) + 12) % 12 != 0) {
      problems.push_back({AuditCode::kRootsDiffer, "acid root note " + NoteText(s.MidiBase()) +
                                                       " but smpl unity note " +
                                                       NoteText(smplNote)});
    }
  }
  // Only a longer chunk can fail here, as a short one returned above. Its settings have been
  // checked like any others, and the size comes last to keep the order of the codes.
  if (acid.size != clsAcidSettings::kBodySize) {
    problems.push_back({AuditCode::kAcidSizeWrong,
                        "acid chunk of " + std::to_string(acid.size) + " bytes, not 24"});
  }
  return problems;
}

}  // namespace engine
