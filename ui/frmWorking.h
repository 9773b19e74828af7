// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress window of a batch: ProgressBar1, the count of files and a
// Stop button; the user cannot close it otherwise. Hidden, not destroyed,
// between batches.

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

class frmWorking : public QWidget {
  Q_OBJECT

 public:
  // `owner` keeps the window above itself. It is no Qt parent: disabling
  // the owner during a batch must not grey out the progress.
  explicit frmWorking(QWidget* owner = nullptr);

  QProgressBar* ProgressBar1;
  QLabel* lblCount;      // "3 of 40"
  QPushButton* cmdStop;  // stops the batch after the file being tagged

  // Shows file `number` of `count` as the one being tagged.
  void SetCount(int number, int count);
  // The user asked the batch to stop (by the button or by closing the main window).
  [[nodiscard]] bool StopAsked() const { return stopAsked_; }
  void AskStop();

  // Shows the window without making it modal, centred on its owner (else
  // on the screen).
  void ShowModeless();

 signals:
  // AskStop was called: a batch waiting for something ends its wait.
  void Stopping();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QPointer<QWidget> owner_;
  bool stopAsked_ = false;
};

}  // namespace ui
