// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The confirmation dialog (module "CRO"): a message and the answers Yes,
// Yes to All, No and Cancel. One dialog is created for each question.

#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QPushButton;

namespace ui {

class frmConfirmReadOnly : public QDialog {
  Q_OBJECT

 public:
  explicit frmConfirmReadOnly(QWidget* parent = nullptr);

  QLabel* lblMessage;
  std::array<QPushButton*, 4> cmdConfirm{};

  // Sets the caption and the message (the label sizes itself to it).
  void SetQuestion(const QString& title, const QString& message);

  // The answer: 1 Yes, 3 Yes to All, 2 No, -1 Cancel, 0 none yet.
  [[nodiscard]] int32_t Result();

  void cmdConfirm_Click(int index);
  void Form_Activate();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 public slots:
  // Closing by the window frame answers No.
  void reject() override;

 private:
  int32_t result_ = 0;
};

}  // namespace ui
