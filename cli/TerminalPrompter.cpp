// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TerminalPrompter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/AcidMode.h"
#include "engine/Notes.h"
#include "platform/Printable.h"

namespace cli {

namespace {

// "loop, 8 beats, root C, 120.000 BPM": what an acid chunk holds, as --show
// gives its numbers.
std::string HeldWords(const std::optional<engine::clsAcidSettings>& held) {
  if (!held) return "no acid tag, only sampler data";
  const int32_t mode = held->Mode();
  const engine::AcidKind kind = engine::KindOf(mode);
  std::string words = kind == engine::AcidKind::kOneShot ? "one-shot"
                      : kind == engine::AcidKind::kLoop
                          ? "loop, " + std::to_string(held->LoopBeats()) +
                                (held->LoopBeats() == 1 ? " beat" : " beats")
                          : "disk-based";
  words += (mode & engine::kModeBitRootNote)
               ? ", root " + std::string(engine::NoteName(held->MidiBase()))
               : std::string(", no root note");
  if (kind != engine::AcidKind::kOneShot) {
    char tempo[48];
    std::snprintf(tempo, sizeof tempo, ", %.3f BPM", static_cast<double>(held->Tempo()));
    words += tempo;
  }
  return words;
}

}  // namespace

int32_t TerminalPrompter::Confirm(const std::string& title, const std::string& message) {
  return Ask(title, message, {});
}

int32_t TerminalPrompter::ConfirmRetag(const std::string& title, const std::string& message,
                                       const std::optional<engine::clsAcidSettings>& held) {
  return Ask(title, message, "It holds: " + HeldWords(held) + ".");
}

int32_t TerminalPrompter::Ask(const std::string& title, const std::string& message,
                              const std::string& note) {
  if (!interactive_) return engine::kAnswerNo;
  for (;;) {
    err_ << platform::Printable(title) << ": " << platform::Printable(message);
    if (!note.empty()) err_ << '\n' << note;
    err_ << " [y]es, yes to [a]ll, [n]o, [c]ancel? " << std::flush;
    std::string answer;
    if (!std::getline(in_, answer)) {
      err_ << '\n';
      return engine::kAnswerCancel;
    }
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (answer == "y" || answer == "yes") return engine::kAnswerYes;
    if (answer == "a" || answer == "all") return engine::kAnswerYesToAll;
    if (answer == "n" || answer == "no") return engine::kAnswerNo;
    if (answer == "c" || answer == "cancel") return engine::kAnswerCancel;
  }
}

}  // namespace cli
