// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace cli {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only async-signal-safe calls here.
extern "C" void OnStopSignal(int signal) {
  if (stopSignal != 0) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  stopSignal = signal;
  // A question waiting on the terminal reads the end of input instead and
  // cancels; the descriptor stays taken, so no file is opened on it.
  const int saved = errno;
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null >= 0) {
    ::dup2(null, STDIN_FILENO);
    if (null != STDIN_FILENO) ::close(null);
  }
  errno = saved;
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  // Restarted calls: no read or write of a file is cut short by the signal.
  action.sa_flags = SA_RESTART;
  for (int signal : kStopSignals) ::sigaction(signal, &action, nullptr);
}

int StopSignal() {
  return stopSignal;
}

int StopStatus(int signal) {
  return 128 + signal;
}

}  // namespace cli
