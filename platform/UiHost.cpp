/*
 * Keeps one user-interface host for the whole process, with a fallback that writes messages to
 * standard error.
 */
#include "platform/UiHost.h"

#include <iostream>

#include "platform/Installed.h"

namespace platform {

namespace {
class StderrHost final : public UiHost {
 public:
  void MsgBox(const std::string& text, MsgIcon, const std::string& caption) override {
    std::cerr << caption << ": " << text << '\n';
  }
  // Nobody can be asked here, so the answer is the code that means neither yes, no nor cancel.
  int32_t Confirm(const std::string&, const std::string&) override { return kConfirmNone; }
  void DoEvents() override {}
};

using Host = Installed<UiHost, StderrHost>;
}  // namespace

UiHost& Ui() {
  return Host::Get();
}

std::unique_ptr<UiHost> InstallUiHost(std::unique_ptr<UiHost> host) {
  return Host::Install(std::move(host));
}

}  // namespace platform
