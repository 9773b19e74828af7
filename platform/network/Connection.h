// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three connection checks as separately replaceable operations. Each one
// reports what the system said; the pass rules live with the caller.
//
// The Qt-backed operations need a QCoreApplication (or QApplication) in the
// process; without one they throw platform::RunTimeError. They may be called
// from any thread and run a short local event loop of their own.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::net {

// Flags of the connection state.
inline constexpr uint32_t kConnectionLan = 0x02;
inline constexpr uint32_t kConnectionOffline = 0x20;

// The "Remote Connection" value under the remote-access service key.
class RemoteAccessKey {
 public:
  virtual ~RemoteAccessKey() = default;
  // The value as a 32-bit integer, or nothing when the key cannot be opened
  // or the value cannot be read into 4 bytes.
  [[nodiscard]] virtual std::optional<int32_t> ReadRemoteConnection() = 0;
};

// The system's connection state.
class ConnectionState {
 public:
  virtual ~ConnectionState() = default;
  // False when the state cannot be told; otherwise true with `flags` set.
  [[nodiscard]] virtual bool GetConnectedState(uint32_t& flags) = 0;
};

// One real request to a web site.
class TestSite {
 public:
  virtual ~TestSite() = default;
  // True when the site at `url` answered a GET sent with the user agent
  // `agent` (any HTTP answer counts), within the request time-out.
  [[nodiscard]] virtual bool Answers(const std::string& agent, const std::string& url) = 0;
};

// The installed operations. Before anything is installed: the key is missing
// (Linux has no such value), the state comes from QNetworkInformation and the
// test site is requested through Qt Network.
[[nodiscard]] RemoteAccessKey& TheRemoteAccessKey();
[[nodiscard]] ConnectionState& TheConnectionState();
[[nodiscard]] TestSite& TheTestSite();

// Each returns the previously installed operation (null for the built-in one).
std::unique_ptr<RemoteAccessKey> InstallRemoteAccessKey(std::unique_ptr<RemoteAccessKey> impl);
std::unique_ptr<ConnectionState> InstallConnectionState(std::unique_ptr<ConnectionState> impl);
std::unique_ptr<TestSite> InstallTestSite(std::unique_ptr<TestSite> impl);

// The longest any single HTTP exchange of this seam may block its caller.
inline constexpr std::chrono::milliseconds kDefaultRequestTimeout{5000};
[[nodiscard]] std::chrono::milliseconds RequestTimeout();
// Tests shorten the wait; zero or less restores the default.
void SetRequestTimeout(std::chrono::milliseconds timeout);

}  // namespace platform::net
