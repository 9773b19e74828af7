// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Internal to the network seam: the Qt-backed pieces.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/network/Connection.h"

namespace platform::net::qt {

// Throws a RunTimeError unless a QCoreApplication exists: Qt Network needs
// one for its event dispatching and its plug-ins.
void RequireApplication(const char* operation);

struct Exchange {
  std::string method = "GET";
  std::string url;
  std::string body;
  std::string agent;  // empty: Qt's own user agent
};

// True for a well-formed http URL with a host.
bool IsHttpUrl(const std::string& url);

// An HTTP method name: a non-empty token, nothing that could break the request line.
bool IsHttpMethod(const std::string& method);

// Sends one request (redirects are not followed) and blocks until its answer's
// head arrived, it failed, or `timeout` passed since the call: the time-out
// bounds the whole exchange, connection included. The body is never read.
// Returns true when a complete HTTP answer head arrived. Throws a RunTimeError
// when `url` is no valid http URL or the method or agent cannot be sent.
bool Run(const Exchange& exchange, std::chrono::milliseconds timeout);

class QtConnectionState final : public ConnectionState {
 public:
  bool GetConnectedState(uint32_t& flags) override;
};

class QtTestSite final : public TestSite {
 public:
  bool Answers(const std::string& agent, const std::string& url) override;
};

}  // namespace platform::net::qt
