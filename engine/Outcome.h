// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the engine did with one file, for its caller to report.

#include <optional>
#include <string>
#include <utility>

#include "engine/Reasons.h"

namespace engine {

enum class Result {
  Appended,      // a new acid chunk after the WAVE form's last chunk
  Overwritten,   // the body of the file's own 24-byte acid chunk
  Finished,      // a tag that an earlier run left unfinished was completed
  Skipped,       // the user's answer said no (or nobody could answer)
  Cancelled,     // the user's answer cancelled the batch
  LeftUntagged,  // nothing written, for the reason given
  Failed,        // an error, with the system's words in the reason
};

// The window's message box for a file: a write failure is "error!" with no
// icon and the application's title; any other error shows its description
// with the critical icon and the caption "Error".
struct WindowMessage {
  std::string text;
  bool critical = false;
};

struct Outcome {
  Result result = Result::Failed;
  // Why, in the words of the reason table; empty when the file was tagged
  // without a warning.
  std::string reason;
  std::optional<WindowMessage> message;  // what the window shows, if anything
  Reason code = Reason::None;
  ReasonDetails details = {};

  // An outcome for `code`, its reason in the table's words.
  [[nodiscard]] static Outcome Because(Result result, Reason code, ReasonDetails details = {},
                                       std::optional<WindowMessage> message = {}) {
    Outcome o;
    o.result = result;
    o.reason = Describe(code, details);
    o.message = std::move(message);
    o.code = code;
    o.details = std::move(details);
    return o;
  }

  [[nodiscard]] bool Tagged() const {
    return result == Result::Appended || result == Result::Overwritten ||
           result == Result::Finished;
  }
  // Tagged, with something the user should hear about (reason says what).
  [[nodiscard]] bool Warned() const { return Tagged() && code != Reason::None; }
  // Skipped or cancelled by the user's own answer.
  [[nodiscard]] bool Declined() const {
    return result == Result::Skipped || result == Result::Cancelled;
  }
};

}  // namespace engine
