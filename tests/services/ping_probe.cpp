// SPDX-License-Identifier: GPL-3.0-or-later
// Sends the usage ping once, as the desktop program does at start-up, so that
// tests can run it under another file name. Exit 0 when it returned, 3 when
// an error of the connection checks escaped. "--no-app" runs it without a
// QCoreApplication; a number sets the request time-out in milliseconds.

#include <stdlib.h>

#include <QCoreApplication>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "platform/RunTimeError.h"
#include "platform/network/Connection.h"
#include "services/modAppTrack.h"

int main(int argc, char** argv) {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);
  bool with_app = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-app") == 0) {
      with_app = false;
    } else {
      platform::net::SetRequestTimeout(std::chrono::milliseconds(std::atoi(argv[i])));
    }
  }
  std::unique_ptr<QCoreApplication> app;
  if (with_app) app = std::make_unique<QCoreApplication>(argc, argv);
  try {
    services::SendUsagePing();
  } catch (const platform::RunTimeError&) {
    return 3;
  }
  return 0;
}
