// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TerminalPrompter.h"

#include <algorithm>
#include <cctype>

#include "engine/HeldTagWords.h"
#include "platform/Printable.h"

namespace cli {

// Puts a question to the terminal and turns the typed line into one of the engine's answer codes.
// Both kinds of question go through Ask and differ only in the note printed beneath them. Ask
// repeats the whole question until it reads an answer it knows.
int32_t TerminalPrompter::Confirm(const std::string& title, const std::string& message) {
  return Ask(title, message, {});
}

int32_t TerminalPrompter::ConfirmRetag(const std::string& title, const std::string& message,
                                       const std::optional<engine::clsAcidSettings>& held) {
  return Ask(title, message, "It holds: " + engine::HeldTagWords(held) + ".");
}

int32_t TerminalPrompter::Ask(const std::string& title, const std::string& message,
                              const std::string& note) {
  if (!interactive_) return engine::kAnswerNo;
  for (;;) {
    err_ << platform::Printable(title) << ": " << platform::Printable(message);
    if (!note.empty()) err_ << '\n' << note;
    err_ << " [y]es, yes to [a]ll, [n]o, [c]ancel? " << std::flush;
    std::string answer;
    // Once input has ended every further read fails too, so without this return the loop would
    // never stop.
    if (!std::getline(in_, answer)) {
      err_ << '\n';
      return engine::kAnswerCancel;
    }
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (answer == "y" || answer == "yes") return engine::kAnswerYes;
    if (answer == "a" || answer == "all") return engine::kAnswerYesToAll;
    if (answer == "n" || answer == "no") return engine::kAnswerNo;
    // Anything else, such as an empty line or a "y" with a space before it, falls through and is
    // asked again.
    if (answer == "c" || answer == "cancel") return engine::kAnswerCancel;
  }
}

}  // namespace cli
