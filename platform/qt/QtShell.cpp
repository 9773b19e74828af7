// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtShell.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QProcess>

namespace platform::qt {

void QtShell::Execute(const std::string& /*verb*/, const std::string& file,
                      const std::string& /*parameters*/, const std::string& folder,
                      std::function<void()> notOpened) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;

  // The opener may wait for the viewer it starts: never wait for it here.
  auto* opener = new QProcess(QCoreApplication::instance());
  opener->setProgram(opener_);
  opener->setArguments({QString::fromLocal8Bit(file)});
  opener->setWorkingDirectory(QString::fromLocal8Bit(folder));
  opener->setStandardInputFile(QProcess::nullDevice());
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  // A process that fails to start never finishes; any other ends once.
  auto report = [opener, notOpened](bool failed) {
    if (failed && notOpened) notOpened();
    opener->deleteLater();
  };
  QObject::connect(opener, &QProcess::errorOccurred, opener, [report](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) report(true);
  });
  QObject::connect(opener, &QProcess::finished, opener,
                   [report](int code, QProcess::ExitStatus status) {
                     report(status != QProcess::NormalExit || code != 0);
                   });
  opener->start();
}

}  // namespace platform::qt
