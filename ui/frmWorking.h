#pragma once
// The progress window of a batch: a caption and ProgressBar1, no controls,
// and no way for the user to close it. Hidden, not destroyed, between batches.

#include <QPointer>
#include <QWidget>

class QProgressBar;

namespace ui {

class frmWorking : public QWidget {
  Q_OBJECT

 public:
  // `owner` keeps the window above itself. It is no Qt parent: disabling
  // the owner during a batch must not grey out the progress.
  explicit frmWorking(QWidget* owner = nullptr);

  QProgressBar* ProgressBar1;

  // Shows the window without making it modal, centred on its owner (else
  // on the screen).
  void ShowModeless();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace ui
