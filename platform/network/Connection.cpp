// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/network/Connection.h"

#include <atomic>

#include "platform/Installed.h"
#include "platform/network/QtSupport.h"

namespace platform::net {

namespace {
// Linux keeps no remote-access service value: the key is reported missing.
class MissingRemoteAccessKey final : public RemoteAccessKey {
 public:
  std::optional<int32_t> ReadRemoteConnection() override { return std::nullopt; }
};

using KeySlot = Installed<RemoteAccessKey, MissingRemoteAccessKey>;
using StateSlot = Installed<ConnectionState, qt::QtConnectionState>;
using SiteSlot = Installed<TestSite, qt::QtTestSite>;

// Kept as a plain millisecond count in an atomic, since requests may run on any thread while
// another thread changes the limit.
std::atomic<int64_t> timeout_ms{kDefaultRequestTimeout.count()};
}  // namespace

RemoteAccessKey& TheRemoteAccessKey() {
  return KeySlot::Get();
}
ConnectionState& TheConnectionState() {
  return StateSlot::Get();
}
TestSite& TheTestSite() {
  return SiteSlot::Get();
}

// The caller receives ownership of the operation it replaces, so a reference taken earlier through
// TheRemoteAccessKey lasts only as long as the caller keeps that object.
std::unique_ptr<RemoteAccessKey> InstallRemoteAccessKey(std::unique_ptr<RemoteAccessKey> impl) {
  return KeySlot::Install(std::move(impl));
}
std::unique_ptr<ConnectionState> InstallConnectionState(std::unique_ptr<ConnectionState> impl) {
  return StateSlot::Install(std::move(impl));
}
std::unique_ptr<TestSite> InstallTestSite(std::unique_ptr<TestSite> impl) {
  return SiteSlot::Install(std::move(impl));
}

// Answers and Send read this once per request, so a change applies to the next exchange, not to
// one already waiting.
std::chrono::milliseconds RequestTimeout() {
  return std::chrono::milliseconds(timeout_ms.load());
}

void SetRequestTimeout(std::chrono::milliseconds timeout) {
  // The stored limit stays positive, so Run never starts its deadline at zero: 200 is stored as
  // 200, while 0 or -1 stores 5000.
  timeout_ms.store(timeout.count() > 0 ? timeout.count() : kDefaultRequestTimeout.count());
}

}  // namespace platform::net
