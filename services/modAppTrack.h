#pragma once
// The usage ping sent once per start.

namespace services {

// Sends one GET to the usage-tracking server when a connection check passes.
// Errors of the request are ignored; errors of the checks reach the caller.
void SendUsagePing();

// True when one of the three connection checks passes (checked in order).
[[nodiscard]] bool IsConnected();

}  // namespace services
