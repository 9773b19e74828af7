#pragma once
// The progress window of a batch: a caption and ProgressBar1, no controls,
// and no way for the user to close it. Hidden, not destroyed, between batches.

#include <QWidget>

class QProgressBar;

namespace windows {

class frmWorking : public QWidget {
  Q_OBJECT

 public:
  explicit frmWorking(QWidget* parent = nullptr);

  QProgressBar* ProgressBar1;

  // Shows the window without making it modal; centred on the screen the
  // first time.
  void ShowModeless();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool shownBefore_ = false;
};

}  // namespace windows
