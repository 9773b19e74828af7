// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shell seam on Qt: opens a document with the desktop's opener
// (xdg-open), which picks the user's preferred viewer.

#include <QString>

#include "platform/Shell.h"

namespace platform::qt {

class QtShell final : public platform::Shell {
 public:
  // `opener` is the program handed the file; tests pass another one.
  explicit QtShell(QString opener = QStringLiteral("xdg-open")) : opener_(std::move(opener)) {}

  // Starts the opener on an existing local `file` and returns at once; a
  // missing file is left alone, so no viewer pops up an error of its own.
  // When the opener cannot start or ends with a failure (no viewer set up),
  // `notOpened` runs.
  void Execute(const std::string& verb, const std::string& file, const std::string& parameters,
               const std::string& folder, std::function<void()> notOpened) override;

 private:
  QString opener_;
};

}  // namespace platform::qt
