#include "platform/qt/QtShell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace platform::qt {

void QtShell::Execute(const std::string& /*verb*/, const std::string& file,
                      const std::string& /*parameters*/, const std::string& /*folder*/) {
  const QString local = QString::fromStdString(file);
  if (!QFileInfo(local).isFile()) return;
  // The result is not looked at: a viewer that cannot start is no error of ours.
  (void)QDesktopServices::openUrl(QUrl::fromLocalFile(local));
}

}  // namespace platform::qt
