// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frmConfirmReadOnly.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTextLayout>

#include "platform/UiHost.h"
#include "platform/trap.h"
#include "ui/Twips.h"

namespace ui {

namespace {
// Puts one question with four answers and keeps the chosen one as a code in result_. SetQuestion
// fits the text and the height, and has to run before the dialog is activated, because activation
// sets the width from the label as it then stands. A button click or Escape stores a code and
// hides the dialog, while a rejected dialog without an answer counts as No. The caller reads the
// outcome from Result().
constexpr const char* kModule = "CRO";
// Codes, captions and left edges share one index, which is also the button's number in cmdConfirm,
// so they must be reordered together.
constexpr std::array<int32_t, 4> kCodes = {platform::kConfirmYes, platform::kConfirmYesToAll,
                                           platform::kConfirmNo, platform::kConfirmCancel};
constexpr std::array<const char*, 4> kCaptions = {"&Yes", "Yes to &All", "&No", "Cancel"};
constexpr std::array<int, 4> kButtonLefts = {930, 2250, 3570, 4875};

// Breaks each line wider than `width` (a deep folder's path) at a space, or
// anywhere where it has none, so that the dialog stays on the screen.
QString WrappedToWidth(const QString& message, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  QStringList lines;
  for (const QString& line : message.split(QLatin1Char('\n'))) {
    // An empty line measures 0 and is kept, so blank lines in the message survive.
    if (metrics.horizontalAdvance(line) <= width) {
      lines.append(line);
      continue;
    }
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // The width must be set before the line's range is read: it decides how much text the line
    // takes, and the next createLine() starts where that ends.
    for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
      part.setLineWidth(width);
      lines.append(line.mid(part.textStart(), part.textLength()));
    }
    layout.endLayout();
  }
  return lines.join(QLatin1Char('\n'));
}
}  // namespace

frmConfirmReadOnly::frmConfirmReadOnly(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      lblMessage(new QLabel(this)) {
  setObjectName(QStringLiteral("frmConfirmReadOnly"));
  setFont(twips::DesignFont());
  setModal(true);
  setFixedSize(twips::ToPixelsX(6195), twips::ToPixelsY(1605));

  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->setText(QStringLiteral("Are you sure you want to Acidize the read-only file '$'?"));
  lblMessage->setAttribute(Qt::WA_TranslucentBackground);
  // The label breaks only at line feeds, so adjustSize() makes it as wide as its longest line,
  // which Form_Activate measures.
  lblMessage->setWordWrap(false);
  lblMessage->move(twips::ToPixelsX(930), twips::ToPixelsY(360));
  lblMessage->adjustSize();

  for (int i = 0; i < 4; ++i) {
    auto* button = new QPushButton(QString::fromLatin1(kCaptions[static_cast<size_t>(i)]), this);
    button->setObjectName(QStringLiteral("cmdConfirm(%1)").arg(i));
    button->setGeometry(twips::Rect(kButtonLefts[static_cast<size_t>(i)], 1065, 1200, 345));
    connect(button, &QPushButton::clicked, this, [this, i] { cmdConfirm_Click(i); });
    cmdConfirm[static_cast<size_t>(i)] = button;
  }
  cmdConfirm[0]->setDefault(true);
  cmdConfirm[0]->setFocus();
}

void frmConfirmReadOnly::SetQuestion(const QString& title, const QString& message) {
  setWindowTitle(title);
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // The label keeps as much room on its right as on its left.
  const int room = screen ? screen->availableGeometry().width() - 2 * lblMessage->x() : 0;
  // Without a screen the room is 0 and the message is shown unwrapped.
  const QString shown = room > 0 ? WrappedToWidth(message, lblMessage->font(), room) : message;
  lblMessage->setText(shown);
  lblMessage->adjustSize();
  // Each line beyond the first (the re-tag question says what the file holds
  // now) moves the buttons down and makes the dialog taller.
  const int extra =
      static_cast<int>(shown.count(QLatin1Char('\n'))) * lblMessage->fontMetrics().lineSpacing();
  // Counted from the design position, not the current one, so a second question does not push the
  // buttons further down. Two line feeds at a spacing of 16 pixels give 32 pixels.
  for (QPushButton* button : cmdConfirm) button->move(button->x(), twips::ToPixelsY(1065) + extra);
  setFixedHeight(twips::ToPixelsY(1605) + extra);
}

int32_t frmConfirmReadOnly::Result() {
  int32_t result = 0;
  platform::trap::Traced(kModule, "Property (Get) Result", [&] { result = result_; });
  return result;
}

// Hiding ends a running exec() without going through reject(), so exec() returns 0 whichever
// button was pressed and only Result() tells them apart.
void frmConfirmReadOnly::cmdConfirm_Click(int index) {
  platform::trap::Traced(kModule, "Sub cmdConfirm_Click", [&] {
    if (index >= 0 && index < 4) result_ = kCodes[static_cast<size_t>(index)];
    hide();
  });
}

// Works in twips. The buttons need about 4875 + 1200 + 930 = 7005, so a label ending at 5930
// leaves the width at 7005. One ending at 7930 gets 20 pixels more, 8230 at 15 twips per pixel.
void frmConfirmReadOnly::Form_Activate() {
  platform::trap::Traced(kModule, "Sub Form_Activate", [&] {
    const QWidget* last = cmdConfirm[3];
    const QWidget* first = cmdConfirm[0];
    const int labelRight =
        twips::FromPixelsX(lblMessage->x()) + twips::FromPixelsX(lblMessage->width());
    const int buttonsRight = twips::FromPixelsX(last->x()) + twips::FromPixelsX(last->width()) +
                             twips::FromPixelsX(first->x());
    const int outer = labelRight < buttonsRight
                          ? buttonsRight
                          : labelRight + static_cast<int>(20 * twips::TwipsPerPixelX());
    // The rule sets the outer width; the frame (if the window manager draws
    // one) is not ours to size.
    const int frameExtra = frameGeometry().width() - width();
    const int outerPixels = twips::ToPixelsX(outer);
    setFixedWidth(outerPixels - frameExtra);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, outerPixels, 0);
    // Centres across the screen only and keeps the height it has; move() places the frame's
    // corner, hence frameGeometry().
    move(area.x() + (area.width() - outerPixels) / 2, frameGeometry().y());
  });
}

bool frmConfirmReadOnly::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Form_Activate();
  return QDialog::event(event);
}

void frmConfirmReadOnly::keyPressEvent(QKeyEvent* event) {
  // Handled here because QDialog would answer Escape with reject(), which records No instead of
  // Cancel.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    cmdConfirm[3]->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmConfirmReadOnly::reject() {
  // An answer already stored is kept.
  if (result_ == platform::kConfirmNone) result_ = platform::kConfirmNo;
  QDialog::reject();
}

}  // namespace ui
