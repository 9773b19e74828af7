// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl-C, Ctrl-Break and closing the console window on Windows: the first
// asks the run to stop taking files; a second ends the program at once.
#include <windows.h>

#include <atomic>

#include "cli/StopSignals.h"

namespace cli {

namespace {

// The POSIX numbers, so that the exit status reads as on Linux.
constexpr int kInterrupt = 2;  // SIGINT
constexpr int kHangUp = 1;     // SIGHUP

std::atomic<int> stopSignal{0};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const int signal =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT
          ? kHangUp
          : kInterrupt;
  int none = 0;
  if (!stopSignal.compare_exchange_strong(none, signal)) {
    ::ExitProcess(static_cast<UINT>(128 + none));
  }
  return TRUE;
}

}  // namespace

void CatchStopSignals() {
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int StopSignal() {
  return stopSignal.load();
}

int StopStatus(int signal) {
  return 128 + signal;
}

}  // namespace cli
