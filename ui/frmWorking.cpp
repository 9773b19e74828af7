#include "ui/frmWorking.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>

#include "ui/Twips.h"

namespace ui {

frmWorking::frmWorking(QWidget* owner)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      ProgressBar1(new QProgressBar(this)),
      owner_(owner) {
  setObjectName(QStringLiteral("frmWorking"));
  setFont(twips::DesignFont());
  setWindowTitle(QStringLiteral("Working..."));
  setFixedSize(twips::ToPixelsX(4995), twips::ToPixelsY(585));
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(twips::Rect(120, 120, 4815, 375));
  ProgressBar1->setTextVisible(false);
}

void frmWorking::ShowModeless() {
  // Centred on its owner (wherever that was moved to), else on the screen.
  QRect r = frameGeometry();
  if (owner_) {
    winId();  // the native window the transient hint is set on
    if (QWindow* ownerWindow = owner_->window()->windowHandle()) {
      windowHandle()->setTransientParent(ownerWindow);
    }
    r.moveCenter(owner_->window()->frameGeometry().center());
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    r.moveCenter(screen->availableGeometry().center());
  }
  move(r.topLeft());
  show();
}

void frmWorking::closeEvent(QCloseEvent* event) {
  // No control box: only the batch hides this window.
  event->ignore();
}

}  // namespace ui
