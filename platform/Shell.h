#pragma once
// The shell seam: opens a document with the user's viewer.

#include <memory>
#include <string>

namespace platform {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens `file` with the verb `verb` ("Open"); the result is not reported.
  virtual void Execute(const std::string& verb, const std::string& file,
                       const std::string& parameters, const std::string& folder) = 0;
};

// The installed shell; before one is installed, nothing is opened.
[[nodiscard]] Shell& TheShell();
std::unique_ptr<Shell> InstallShell(std::unique_ptr<Shell> shell);

}  // namespace platform
