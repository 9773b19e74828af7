// Quorvane: the desktop program. The process creates the splash window and
// nothing else; the splash opens the main window, whose closing ends the run.

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/AppInfo.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/StandardStreams.h"
#include "platform/qt/QtShell.h"
#include "platform/qt/QtSoundPlayer.h"
#include "windows/QtUiHost.h"
#include "windows/frmSplash.h"

namespace {

constexpr const char* kNoDisplay =
    "Quorvane needs a graphical display (X11 or Wayland), and none could be reached.\n"
    "Start it from a desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland).\n"
    "To tag files without a display, use the command-line tagger: quorvane-tag --help\n";

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Without any of these Qt would abort in its platform set-up.
bool DisplayConfigured() {
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}

QtMessageHandler previousHandler = nullptr;

// While the platform plugin starts, a fatal message means no display could
// be reached (for example a DISPLAY whose server is gone): say so plainly.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplay, stderr);
    std::fprintf(stderr, "(Qt: %s)\n", qUtf8Printable(message));
    std::_Exit(1);
  }
  if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

int main(int /*argc*/, char** argv) {
  if (!platform::OpenStandardStreams()) return 1;
  if (!DisplayConfigured()) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }

  // The program reads no command-line argument: Qt sees the program name only.
  int qtArgc = 1;
  previousHandler = qInstallMessageHandler(StartupMessageHandler);
  QApplication application(qtArgc, argv);
  qInstallMessageHandler(previousHandler);

  QApplication::setApplicationName(QString::fromUtf8(platform::app::kTitle));
  QApplication::setApplicationVersion(QString::fromUtf8(platform::app::kFileVersion));
  QApplication::setDesktopFileName(QStringLiteral("quorvane"));
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/quorvane-%1.png").arg(size), QSize(size, size));
  }
  QApplication::setWindowIcon(icon);

  windows::InstallQtUiHost();
  platform::InstallSoundPlayer(std::make_unique<platform::qt::QtSoundPlayer>());
  platform::InstallShell(std::make_unique<platform::qt::QtShell>());

  auto* splash = new windows::frmSplash();
  splash->Show();
  return QApplication::exec();
}
