// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ctrl-C, SIGTERM and SIGHUP during a tagging run: the first one asks the run
// to stop taking files, so that it can commit what is pending and say what it
// did; a second one ends the program at once (what is pending is then
// finished by the next run). The POSIX handlers live in StopSignals.cpp
// alone; another system supplies its own.

namespace cli {

// Installs the handlers; from then on a question waiting for its answer is
// ended by the first signal as if the input had ended.
void CatchStopSignals();
// The first stop signal received, or 0.
[[nodiscard]] int StopSignal();
// The exit status a run ended by `signal` reports: 128 + its number.
[[nodiscard]] int StopStatus(int signal);

}  // namespace cli
