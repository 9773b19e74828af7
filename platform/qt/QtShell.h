#pragma once
// The shell seam on Qt: opens a document with the user's preferred viewer.

#include "platform/Shell.h"

namespace platform::qt {

class QtShell final : public platform::Shell {
 public:
  // Opens an existing local `file` through QDesktopServices; a missing file
  // is left alone, so no viewer pops up an error of its own.
  void Execute(const std::string& verb, const std::string& file, const std::string& parameters,
               const std::string& folder) override;
};

}  // namespace platform::qt
