// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Quorvane program does between creating its application object
// and running its event loop: its names and icon, the Qt hosts, and the
// splash window that opens the main window with the paths it was given.
// main() runs it, and so do the tests that start the program from argv.

#include <QByteArray>
#include <QList>
#include <QPointer>

#include "platform/qt/QtShell.h"
#include "platform/qt/QtSoundPlayer.h"
#include "ui/QtUiHost.h"

namespace ui {
class frmMain;
}

namespace app {

// The arguments after the program's name: paths to list, as bytes, exactly
// as they were given (a name need not be valid UTF-8).
[[nodiscard]] QList<QByteArray> PathArguments(int argc, char** argv);

class Program {
 public:
  // `paths` are listed as if dropped once the splash has opened the main window.
  explicit Program(QList<QByteArray> paths);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Names the application, sets its icon and shows the splash window.
  void Start();

  // Lists `paths` in the main window and brings it to the front (a later
  // start handed them over); kept until the window is open.
  void Open(QList<QByteArray> paths);

  // The main window, once the splash has opened it.
  [[nodiscard]] ui::frmMain* MainWindow() const;

 private:
  void ShowMainWindow();

  QList<QByteArray> paths_;
  ui::QtUiHost ui_;
  platform::qt::QtSoundPlayer sound_;
  platform::qt::QtShell shell_;
  QPointer<ui::frmMain> mainWindow_;
};

}  // namespace app
