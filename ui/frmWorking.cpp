// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frmWorking.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "ui/Twips.h"

namespace ui {

// Shows how far a batch has got and records the user's wish to stop it; the batch itself runs in
// the caller. SetCount moves the bar and the text, while AskStop only sets a flag and emits
// Stopping, so the batch has to look at StopAsked or listen for the signal. Each showing clears
// that flag, which lets one window serve batch after batch. The layout is worked out once here,
// from twips and size hints, and then fixed.
frmWorking::frmWorking(QWidget* owner)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      ProgressBar1(new QProgressBar(this)),
      owner_(owner) {
  setObjectName(QStringLiteral("frmWorking"));
  setFont(twips::DesignFont());
  setWindowTitle(QStringLiteral("Working..."));
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  lblCount = new QLabel(this);
  lblCount->setObjectName(QStringLiteral("lblCount"));
  cmdStop = new QPushButton(QStringLiteral("&Stop"), this);
  cmdStop->setObjectName(QStringLiteral("cmdStop"));
  cmdStop->setAutoDefault(false);
  cmdStop->setToolTip(QStringLiteral("Stops after the file being tagged"));
  connect(cmdStop, &QPushButton::clicked, this, [this] { AskStop(); });
  // The bar, then the count and the button below it.
  const int margin = twips::ToPixelsX(120);
  const int width = twips::ToPixelsX(4995);
  const int barHeight = twips::ToPixelsY(375);
  ProgressBar1->setGeometry(margin, margin, width - 2 * margin, barHeight);
  const int rowTop = margin + barHeight + margin;
  // Taken from the size hints, so that neither the button's caption nor the count is cut off when
  // the font is taller.
  const int rowHeight = std::max(cmdStop->sizeHint().height(), lblCount->sizeHint().height());
  const int buttonWidth = std::max(cmdStop->sizeHint().width(), twips::ToPixelsX(1215));
  cmdStop->setGeometry(width - margin - buttonWidth, rowTop, buttonWidth, rowHeight);
  // Three margins come off the width: left of the count, between count and button, and right of
  // the button.
  lblCount->setGeometry(margin, rowTop, width - 3 * margin - buttonWidth, rowHeight);
  setFixedSize(width, rowTop + rowHeight + margin);
}

void frmWorking::SetCount(int number, int count) {
  // The maximum goes first, because QProgressBar ignores a value outside its range: after a batch
  // of 3, setting 10 of 40 would otherwise be dropped.
  ProgressBar1->setMaximum(count);
  ProgressBar1->setValue(number);
  lblCount->setText(QStringLiteral("%1 of %2").arg(number).arg(count));
}

void frmWorking::AskStop() {
  stopAsked_ = true;
  // A second click would add ": stopping" to the text again; showEvent enables the button for the
  // next batch.
  cmdStop->setEnabled(false);
  lblCount->setText(lblCount->text() + QStringLiteral(": stopping"));
  emit Stopping();
}

// Each batch starts with nothing asked.
void frmWorking::showEvent(QShowEvent* event) {
  stopAsked_ = false;
  cmdStop->setEnabled(true);
  QWidget::showEvent(event);
}

void frmWorking::ShowModeless() {
  // Centred on its owner (wherever that was moved to), else on the screen.
  QRect r = frameGeometry();
  if (owner_) {
    winId();  // the native window the transient hint is set on
    if (QWindow* ownerWindow = owner_->window()->windowHandle()) {
      windowHandle()->setTransientParent(ownerWindow);
    }
    // owner_ is a QPointer, so an owner destroyed meanwhile reads as null and the screen is used
    // instead.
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
