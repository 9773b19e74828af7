/*
 * Shows how far a batch has come. Acidize creates the window on its first run, sets the bar's
 * range and value directly, calls ShowModeless and hides the window when the batch ends or fails.
 */
#include "windows/frmWorking.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

#include "windows/Twips.h"

namespace windows {

frmWorking::frmWorking(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ProgressBar1(new QProgressBar(this)) {
  setObjectName(QStringLiteral("frmWorking"));
  setFont(twips::DesignFont());
  setWindowTitle(QStringLiteral("Working..."));
  setFixedSize(twips::ToPixelsX(4995), twips::ToPixelsY(585));
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(twips::Rect(120, 120, 4815, 375));
  ProgressBar1->setTextVisible(false);
}

void frmWorking::ShowModeless() {
  // Centring happens once, so a window the user has moved reappears where it was left for the next
  // batch.
  if (!shownBefore_) {
    shownBefore_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect r = frameGeometry();
      r.moveCenter(screen->availableGeometry().center());
      move(r.topLeft());
    }
  }
  show();
}

void frmWorking::closeEvent(QCloseEvent* event) {
  // No control box: only the batch hides this window.
  event->ignore();
}

}  // namespace windows
