// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/QtUiHost.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "ui/HeldTagText.h"
#include "ui/frmConfirmReadOnly.h"

namespace ui {

namespace {
QMessageBox::Icon ToQt(platform::MsgIcon icon) {
  switch (icon) {
    case platform::MsgIcon::Critical:
      return QMessageBox::Critical;
    case platform::MsgIcon::Question:
      return QMessageBox::Question;
    case platform::MsgIcon::Exclamation:
      return QMessageBox::Warning;
    case platform::MsgIcon::Information:
      return QMessageBox::Information;
    case platform::MsgIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}
}  // namespace

void QtUiHost::MsgBox(const std::string& text, platform::MsgIcon icon, const std::string& caption) {
  MsgBoxDetails(text, {}, icon, caption);
}

void QtUiHost::MsgBoxDetails(const std::string& text, const std::string& details,
                             platform::MsgIcon icon, const std::string& caption) {
  QMessageBox box(ToQt(icon), QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  if (!details.empty()) box.setDetailedText(QString::fromStdString(details));
  // Closing a box must never quit the application: the program ends only
  // through the main window, and a box shown while no other window is
  // visible (the splash gone, the main window not shown yet) would count as
  // the last window closed.
  box.setAttribute(Qt::WA_QuitOnClose, false);
  box.exec();
}

int32_t QtUiHost::Confirm(const std::string& title, const std::string& message) {
  // Loaded for this question and unloaded once its answer is read, so each
  // question starts from the design layout and from no answer.
  frmConfirmReadOnly dialog;
  dialog.SetQuestion(QString::fromStdString(title), QString::fromStdString(message));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = dialog.frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    dialog.move(r.topLeft());
  }
  dialog.exec();
  return dialog.Result();
}

bool QtUiHost::AskYesNo(const std::string& text, const std::string& caption) {
  QMessageBox box(QMessageBox::Question, QString::fromStdString(caption),
                  QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::No);
  box.setAttribute(Qt::WA_QuitOnClose, false);
  return box.exec() == QMessageBox::Yes;
}

void QtUiHost::DoEvents() {
  QCoreApplication::processEvents();
}

int32_t DialogPrompter::ConfirmRetag(const std::string& title, const std::string& message,
                                     const std::optional<engine::clsAcidSettings>& held) {
  const QString holds = QStringLiteral("\n\nIt holds: ") + HeldTagText(held) + QLatin1Char('.');
  return ui_.Confirm(title, message + holds.toStdString());
}

}  // namespace ui
