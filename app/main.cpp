// SPDX-License-Identifier: GPL-3.0-or-later
// Quorvane: the desktop program. The process creates the splash window and
// nothing else; the splash opens the main window, whose closing ends the run.
//   Quorvane [FILE|FOLDER...]   the files and folders are listed as if dropped

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "app/Program.h"
#include "app/SingleInstance.h"
#include "platform/AppInfo.h"
#include "platform/StandardStreams.h"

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

constexpr const char* kUsage =
    "Usage: Quorvane [FILE|FOLDER...]\n"
    "Opens the Quorvane window, where WAVE files are tagged with an acid chunk.\n"
    "Each FILE ending in .wav is listed, and every .wav file below each FOLDER,\n"
    "as if they were dropped onto the list. When a Quorvane window of yours is\n"
    "open already, the files go to that window instead.\n"
    "\n"
    "  -h, --help     print this text and exit\n"
    "  -V, --version  print the version and exit\n"
    "  --             what follows are paths, even those that begin with '-'\n"
    "\n"
    "To tag files without a window: quorvane-tag --help\n";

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

int main(int argc, char** argv) {
  if (!platform::OpenStandardStreams()) return 1;
  // Asking for help or the version needs no display and opens no window.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "-V" || arg == "--version") {
      std::printf("Quorvane %s\n", platform::app::kFileVersion);
      return 0;
    }
  }
  if (!DisplayConfigured()) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }

  // The arguments are paths to list, as bytes: Qt sees the program name only.
  QList<QByteArray> paths = app::PathArguments(argc, argv);
  // A window of this user's runs already: it lists the paths, this start ends.
  const std::string socket = app::InstanceSocketPath();
  if (!socket.empty() && app::HandOver(socket, paths)) return 0;
  int qtArgc = 1;
  previousHandler = qInstallMessageHandler(StartupMessageHandler);
  QApplication application(qtArgc, argv);
  qInstallMessageHandler(previousHandler);

  app::Program program(std::move(paths));
  app::InstanceServer later(
      [&program](QList<QByteArray> handed) { program.Open(std::move(handed)); });
  if (!socket.empty() && !later.Listen(socket)) {
    std::fprintf(stderr, "Quorvane: cannot listen at %s: later starts open windows of their own\n",
                 socket.c_str());
  }
  program.Start();
  return QApplication::exec();
}
