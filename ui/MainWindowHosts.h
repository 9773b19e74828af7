// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main window reaches outside itself, handed in by whoever creates
// it: the program passes the Qt implementations, tests recording ones.

#include <functional>

#include "ui/OwnValues.h"

namespace platform {
class UiHost;
class SoundPlayer;
class Shell;
}  // namespace platform

namespace ui {

struct MainWindowHosts {
  platform::UiHost& ui;          // messages, questions, pending events
  platform::SoundPlayer& sound;  // the preview
  platform::Shell& shell;        // opening the help page
  // The usage ping of the start-up; empty: nothing is sent.
  std::function<void()> usagePing;
  // How closing the window ends the program; empty: the process ends at once.
  std::function<void()> endProgram;
  // How each file's own values are worked out; empty: by listening to it.
  Analyser analyse;
};

}  // namespace ui
