// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tags that disagree with the file they are in: what a library check
// reports, worked out from the file's facts alone.

#include <optional>
#include <string>
#include <vector>

#include "engine/WaveFacts.h"

namespace engine {

enum class AuditCode {
  kLoopTempoOff,     // a loop's tempo is not beats x 60 / length (more than 0.5 % off)
  kBeatsOutOfRange,  // the beats give a tempo outside 40..300 BPM
  kLongOneShot,      // a one-shot longer than 30 s
  kRootBitClear,     // a root note that readers ignore: the root-note bit is clear
  kRootsDiffer,      // the acid and smpl root notes differ
  kAcidSizeWrong,    // an acid chunk whose size is not 24
};

struct AuditProblem {
  AuditCode code;
  std::string text;  // plain words with the numbers that show it
};

inline constexpr double kTempoTolerance = 0.005;
inline constexpr double kLowestLoopTempo = 40.0;
inline constexpr double kHighestLoopTempo = 300.0;
inline constexpr double kLongestOneShotSeconds = 30.0;

// Every problem of `facts`, in the order of the codes; none for a file
// without an acid chunk.
[[nodiscard]] std::vector<AuditProblem> Audit(const WaveFacts& facts);

// The tempo a loop's beats give for the file's length; nothing when the
// length is unknown or zero.
[[nodiscard]] std::optional<double> TempoFromLength(const WaveFacts& facts, int32_t beats);

}  // namespace engine
