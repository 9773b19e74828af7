// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/UpDown.h"

#include <QToolButton>
#include <algorithm>

#include "platform/RunTimeError.h"

namespace ui {

namespace {
// Steps a bounded integer with two arrow buttons and mirrors it as text in a tied box. Clicks pass
// through Step to SetValue, which stores the value, rewrites the box and then emits Change, so a
// handler finds both already up to date.
constexpr int32_t kErrInvalidPropertyValue = 380;
}

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    // Clicking an arrow takes the focus, so that typing in the tied box is
    // committed by its focus-leave handler before the step.
    b->setFocusPolicy(Qt::ClickFocus);
    b->setAutoRaise(false);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  up_->setObjectName(QStringLiteral("up"));
  down_->setObjectName(QStringLiteral("down"));
  connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDown::SetRange(int32_t minimum, int32_t maximum) {
  min_ = minimum;
  max_ = maximum;
  // std::clamp requires that `minimum` does not exceed `maximum`.
  value_ = std::clamp(value_, min_, max_);
}

void UpDown::SetValue(int32_t value) {
  if (value < min_ || value > max_) {
    throw platform::RunTimeError(kErrInvalidPropertyValue, "Quorvane", "Invalid property value");
  }
  const bool changed = value != value_;
  value_ = value;
  ShowInBuddy();
  if (changed) emit Change();
}

void UpDown::SetBuddy(QLineEdit* box, std::function<QString(int32_t)> format) {
  buddy_ = box;
  format_ = std::move(format);
  ShowInBuddy();
}

void UpDown::Step(int direction) {
  // Added in 64 bits: at 2147483647 a step up gives 2147483648, which clamps back to the maximum
  // where a 32-bit sum would overflow.
  const int64_t next = static_cast<int64_t>(value_) + direction;
  const auto clamped = static_cast<int32_t>(std::clamp<int64_t>(next, min_, max_));
  if (clamped == value_) return;
  SetValue(clamped);
}

void UpDown::resizeEvent(QResizeEvent*) {
  const int upper = height() / 2;
  up_->setGeometry(0, 0, width(), upper);
  // The lower arrow takes the odd pixel: a height of 25 splits into 12 and 13.
  down_->setGeometry(0, upper, width(), height() - upper);
}

void UpDown::ShowInBuddy() {
  if (buddy_ && format_) buddy_->setText(format_(value_));
}

}  // namespace ui
