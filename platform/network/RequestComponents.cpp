// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/network/RequestComponents.h"

#include "platform/Installed.h"
#include "platform/RunTimeError.h"

namespace platform::net {

std::unique_ptr<HttpRequest> ComponentRegistry::CreateObject(const std::string& name) {
  auto it = factories_.find(name);
  if (it == factories_.end() || !it->second) {
    throw RunTimeError(kErrCannotCreateObject, name, "Cannot create object: " + name);
  }
  return it->second();
}

namespace {
// Only the first name exists on Linux; the others stay uncreatable, as on a
// system without those versions installed.
class DefaultComponents final : public RequestComponents {
 public:
  DefaultComponents() { registry_.Register(kComponentNames[0], MakeQtHttpRequest); }
  std::unique_ptr<HttpRequest> CreateObject(const std::string& name) override {
    return registry_.CreateObject(name);
  }

 private:
  ComponentRegistry registry_;
};

using Slot = Installed<RequestComponents, DefaultComponents>;
}  // namespace

RequestComponents& Components() {
  return Slot::Get();
}

std::unique_ptr<RequestComponents> InstallComponents(std::unique_ptr<RequestComponents> impl) {
  return Slot::Install(std::move(impl));
}

}  // namespace platform::net
