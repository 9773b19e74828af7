// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the event loop while the window works and measures how long it was
// kept from handling events: a 1 ms timer ticks, and the longest gap between
// two ticks is the longest pause a user would feel.

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>

namespace bench {

struct Pauses {
  double seconds = 0;  // the whole run
  double longest = 0;  // seconds: the longest gap between two ticks
  double at = 0;       // seconds from the start to where that gap ended
};

template <class Busy>
Pauses RunWhile(Busy&& busy) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  Pauses pauses;
  auto note = [&] {
    const auto now = Clock::now();
    const double gap = std::chrono::duration<double>(now - last).count();
    if (gap > pauses.longest) {
      pauses.longest = gap;
      pauses.at = std::chrono::duration<double>(now - start).count();
    }
    last = now;
  };
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, note);
  tick.start();
  while (busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  note();
  pauses.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return pauses;
}

}  // namespace bench
