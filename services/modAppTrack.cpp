// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/modAppTrack.h"

#include <memory>

#include "platform/AppInfo.h"
#include "platform/network/Connection.h"
#include "platform/network/RequestComponents.h"
#include "services/AppTrackConfig.h"

namespace services {

namespace net = platform::net;

bool CheckRemoteAccessKey() {
  const auto value = net::TheRemoteAccessKey().ReadRemoteConnection();
  return value.has_value() && *value == 0;
}

bool CheckConnectedState() {
  uint32_t flags = 0;
  if (!net::TheConnectionState().GetConnectedState(flags)) return false;
  return (flags & net::kConnectionOffline) == 0;
}

bool CheckTestSite() {
  const std::string url = LoadAppTrackSettings().test_url;
  if (url.empty()) return false;
  return net::TheTestSite().Answers(platform::app::kTitle, url);
}

bool IsConnected() {
  return CheckRemoteAccessKey() || CheckConnectedState() || CheckTestSite();
}

void SendUsagePing() {
  const AppTrackSettings settings = LoadAppTrackSettings();
  // No server configured: no checks and no traffic at all.
  if (settings.host.empty()) return;

  // Errors of the checks are the caller's.
  if (!IsConnected()) return;

  // From here on every error is ignored and the next step still runs.
  std::unique_ptr<net::HttpRequest> request;
  for (const char* name : net::kComponentNames) {
    try {
      request = net::Components().CreateObject(name);
    } catch (...) {
      request.reset();
    }
    if (request) break;
  }
  if (!request) return;

  std::string url;
  try {
    url = PingUrl(settings.host, platform::app::ExecutableName());
  } catch (...) {
  }
  try {
    request->Open("GET", url);
  } catch (...) {
  }
  try {
    request->Send("");
  } catch (...) {
  }
}

}  // namespace services
