/*
 * Keeps one shell for the whole process; while none is installed, requests to open a document are
 * dropped and `notOpened` is not called.
 */
#include "platform/Shell.h"

#include "platform/Installed.h"

namespace platform {

namespace {
class NoShell final : public Shell {
 public:
  void Execute(const std::string&, const std::string&, const std::string&, const std::string&,
               std::function<void()>) override {}
};
using Current = Installed<Shell, NoShell>;
}  // namespace

Shell& TheShell() {
  return Current::Get();
}

std::unique_ptr<Shell> InstallShell(std::unique_ptr<Shell> shell) {
  return Current::Install(std::move(shell));
}

}  // namespace platform
