// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user-interface host: message boxes, the modal confirmation question and
// "let pending events run once". The desktop program passes a Qt host to
// its windows; tests pass a recording host.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/AppInfo.h"

namespace platform {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };

// Answers of the confirmation question.
inline constexpr int32_t kConfirmNone = 0;
inline constexpr int32_t kConfirmYes = 1;
inline constexpr int32_t kConfirmNo = 2;
inline constexpr int32_t kConfirmYesToAll = 3;
inline constexpr int32_t kConfirmCancel = -1;

class UiHost {
 public:
  virtual ~UiHost() = default;
  // A modal message with one OK button.
  virtual void MsgBox(const std::string& text, MsgIcon icon, const std::string& caption) = 0;
  // A message with a longer part the user may unfold (the files a batch
  // could not tag); a host without such an area shows it below the text.
  virtual void MsgBoxDetails(const std::string& text, const std::string& details, MsgIcon icon,
                             const std::string& caption) {
    MsgBox(details.empty() ? text : text + "\n\n" + details, icon, caption);
  }
  // Asks `message` with the caption `title` and the answers Yes, Yes to All,
  // No and Cancel; returns the answer's code, or kConfirmNone.
  [[nodiscard]] virtual int32_t Confirm(const std::string& title, const std::string& message) = 0;
  // Asks a question that Yes or No answers; true for Yes. A host without a
  // question of its own asks the confirmation question and takes Yes or Yes
  // to All for Yes.
  [[nodiscard]] virtual bool AskYesNo(const std::string& text, const std::string& caption) {
    const int32_t answer = Confirm(caption, text);
    return answer == kConfirmYes || answer == kConfirmYesToAll;
  }
  // Lets pending user-interface events run once.
  virtual void DoEvents() = 0;
};

}  // namespace platform
