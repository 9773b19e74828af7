// SPDX-License-Identifier: GPL-3.0-or-later
#include <QNetworkInformation>

#include "platform/network/QtSupport.h"

namespace platform::net::qt {

bool QtConnectionState::GetConnectedState(uint32_t& flags) {
  RequireApplication("The connection state");
  flags = 0;
  using Info = QNetworkInformation;
  Info* info = Info::instance();
  if (info == nullptr || !info->supports(Info::Feature::Reachability)) {
    // No backend on this system: the state cannot be told.
    if (!Info::loadBackendByFeatures(Info::Feature::Reachability)) return false;
    info = Info::instance();
    if (info == nullptr) return false;
  }
  switch (info->reachability()) {
    case Info::Reachability::Unknown:
      return false;
    case Info::Reachability::Disconnected:
      flags = kConnectionOffline;
      return true;
    case Info::Reachability::Local:
    case Info::Reachability::Site:
    case Info::Reachability::Online:
      flags = kConnectionLan;
      return true;
  }
  return false;
}

bool QtTestSite::Answers(const std::string& agent, const std::string& url) {
  RequireApplication("The test-site request");
  // A URL the request could not even be opened with: no answer.
  if (!IsHttpUrl(url)) return false;
  return Run(Exchange{"GET", url, "", agent}, RequestTimeout());
}

}  // namespace platform::net::qt
