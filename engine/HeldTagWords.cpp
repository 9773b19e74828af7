// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/HeldTagWords.h"

#include <cstdio>

#include "engine/AcidMode.h"
#include "engine/Notes.h"

namespace engine {

// Builds one comma-separated phrase from a held record: the kind first, then the root note, then
// the tempo for everything but a one-shot. The mode word decides which parts appear, and numbers
// pass through the caller's formatters, with plain C formatting standing in for a formatter left
// empty.
std::string HeldTagWords(const std::optional<clsAcidSettings>& held, const NumberWords& numbers) {
  if (!held) return "no acid tag, only sampler data";
  const auto count = [&](int32_t n) {
    return numbers.count ? numbers.count(n) : std::to_string(n);
  };
  const auto tempo = [&](double bpm) {
    if (numbers.tempo) return numbers.tempo(bpm);
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", bpm);
    return std::string(text);
  };
  const int32_t mode = held->Mode();
  const AcidKind kind = KindOf(mode);
  std::string words = kind == AcidKind::kOneShot ? "one-shot"
                      : kind == AcidKind::kLoop  ? "loop, " + count(held->LoopBeats()) +
                                                      (held->LoopBeats() == 1 ? " beat" : " beats")
                                                : "disk-based";
  // The octave is lost here, since NoteName works modulo 12: a MidiBase of 60 and one of 48 both
  // read "root C".
  words += (mode & kModeBitRootNote) ? ", root " + std::string(NoteName(held->MidiBase()))
                                     : std::string(", no root note");
  if (kind != AcidKind::kOneShot)
    words += ", " + tempo(static_cast<double>(held->Tempo())) + " BPM";
  return words;
}

}  // namespace engine
