// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An up-down control: two arrow buttons ("up" and "down") that step a 32-bit
// value by one between a minimum and a maximum (no wrap-around), optionally
// tied to a text box that shows every change of the value.

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

class QToolButton;

namespace ui {

class UpDown : public QWidget {
  Q_OBJECT

 public:
  explicit UpDown(QWidget* parent = nullptr);

  void SetRange(int32_t minimum, int32_t maximum);

  [[nodiscard]] int32_t Value() const { return value_; }
  // Sets the value; raises a RunTimeError (invalid property value) outside
  // the range. The tied box is rewritten even when the value stays the same.
  void SetValue(int32_t value);

  // Ties `box` so that it shows the value through `format` after every change.
  void SetBuddy(QLineEdit* box, std::function<QString(int32_t)> format);

 signals:
  // The value changed (by an arrow or by SetValue).
  void Change();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // One arrow press: up (+1) or down (-1), stopping at the range's ends.
  void Step(int direction);
  void ShowInBuddy();

  int32_t min_ = 0;
  int32_t max_ = 100;
  int32_t value_ = 0;
  QToolButton* up_;
  QToolButton* down_;
  QPointer<QLineEdit> buddy_;
  std::function<QString(int32_t)> format_;
};

}  // namespace ui
