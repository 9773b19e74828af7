/*
 * Writes messages and questions to the error stream and reads the answers as whole lines, asking
 * again until one is recognised. Without a terminal it answers No and names the current file, so
 * SetCurrentFile has to come before that file's questions.
 */
#include "cli/TerminalUiHost.h"

#include <algorithm>
#include <cctype>

namespace cli {

void TerminalUiHost::MsgBox(const std::string& text, platform::MsgIcon, const std::string&) {
  err_ << text << '\n' << std::flush;
  // Set by any message and not cleared again in this class, so it covers the host's whole life,
  // not one file.
  failureShown_ = true;
}

int32_t TerminalUiHost::Confirm(const std::string& title, const std::string& message) {
  if (!interactive_) {
    err_ << "skipped " << current_ << ": no terminal to answer \"" << message << "\"\n";
    return platform::kConfirmNo;
  }
  for (;;) {
    err_ << title << ": " << message << " [y]es, yes to [a]ll, [n]o, [c]ancel? " << std::flush;
    std::string answer;
    if (!std::getline(in_, answer)) {
      err_ << '\n';
      return platform::kConfirmCancel;
    }
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (answer == "y" || answer == "yes") return platform::kConfirmYes;
    if (answer == "a" || answer == "all") return platform::kConfirmYesToAll;
    if (answer == "n" || answer == "no") return platform::kConfirmNo;
    if (answer == "c" || answer == "cancel") return platform::kConfirmCancel;
  }
}

}  // namespace cli
