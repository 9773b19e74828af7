// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Program.h"

#include <QApplication>
#include <QIcon>
#include <utility>

#include "platform/AppInfo.h"
#include "services/modAppTrack.h"
#include "ui/frmMain.h"
#include "ui/frmSplash.h"

namespace app {

// Turns argv into a list of paths, then carries them to the main window by one of two routes: at
// once when there are some, or through the splash's callback when there are none. paths_ is the
// waiting list between them: Open adds to it until mainWindow_ exists, and ShowMainWindow empties
// it into the window.
QList<QByteArray> PathArguments(int argc, char** argv) {
  QList<QByteArray> paths;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    // Only the first "--" is dropped: `-- a --` gives "a" and "--". Any other dashed argument is
    // kept as a path, even before it.
    if (options && arg == "--") {
      options = false;
      continue;
    }
    paths.append(arg);
  }
  return paths;
}

Program::Program(QList<QByteArray> paths) : paths_(std::move(paths)) {}

Program::~Program() {
  // Runs before the members are destroyed, so the window goes before the hosts it was built with.
  // The QPointer reads null if the window is already gone.
  delete mainWindow_.data();
}

ui::frmMain* Program::MainWindow() const {
  return mainWindow_.data();
}

void Program::Start() {
  QApplication::setApplicationName(QString::fromUtf8(platform::app::kTitle));
  QApplication::setApplicationVersion(QString::fromUtf8(platform::app::kFileVersion));
  QApplication::setDesktopFileName(QStringLiteral("quorvane"));
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/quorvane-%1.png").arg(size), QSize(size, size));
  }
  QApplication::setWindowIcon(icon);

  // Files to open: the user wants them, not the picture.
  if (!paths_.isEmpty()) {
    ShowMainWindow();
    return;
  }
  ui::frmSplash::Seams seams;
  seams.showMainWindow = [this] { ShowMainWindow(); };
  auto* splash = new ui::frmSplash(seams);
  splash->Show();
}

void Program::Open(QList<QByteArray> paths) {
  if (!mainWindow_) {
    paths_.append(paths);
    return;
  }
  if (!paths.isEmpty()) mainWindow_->OpenPaths(paths);
  mainWindow_->showNormal();
  mainWindow_->raise();
  mainWindow_->activateWindow();
}

void Program::ShowMainWindow() {
  if (!mainWindow_) {
    mainWindow_ =
        new ui::frmMain({ui_, sound_, shell_, [] { services::SendUsagePing(); }, nullptr, {}});
  }
  mainWindow_->Show();
  // Emptied as it is handed over, so a second call does not list the same paths again.
  if (!paths_.isEmpty()) mainWindow_->OpenPaths(std::exchange(paths_, {}));
}

}  // namespace app
