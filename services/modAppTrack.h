// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The usage ping sent once per start.

namespace services {

// Sends one GET to the usage-tracking server when a connection check passes.
// Without a server host in apptrack.ini nothing is checked and nothing sent.
// Errors of the request are ignored; errors of the checks reach the caller.
void SendUsagePing();

// True when one of the three connection checks passes. They run in this
// order and the first that passes ends the test.
[[nodiscard]] bool IsConnected();

// Passes when the "Remote Connection" value reads 0 (not when it is non-zero).
[[nodiscard]] bool CheckRemoteAccessKey();

// Passes when the system tells its state and is not in offline mode.
[[nodiscard]] bool CheckConnectedState();

// Passes when the test URL of apptrack.ini answers a GET.
[[nodiscard]] bool CheckTestSite();

}  // namespace services
