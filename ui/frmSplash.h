// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up window: the splash picture with the version and the company
// name for three seconds, then the main window. Create it with new; it
// deletes itself when its timer has shown the main window.

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QTimer;

namespace ui {

class frmSplash final : public QWidget {
  Q_OBJECT

 public:
  // What the window reaches outside itself; tests replace either.
  struct Seams {
    // Company name of the version record; empty: platform::app::CompanyName.
    std::function<std::string()> companyName;
    // Shows the main window, loading it first (the program creates it with
    // what it needs); empty: nothing.
    std::function<void()> showMainWindow;
  };

  static constexpr int kTimerIntervalMs = 3000;

  // Creates and loads the window: Timer1 starts counting, then Form_Load
  // fills in the labels. The window is not shown yet.
  explicit frmSplash(Seams seams = {});
  ~frmSplash() override;

  // Shows the window modeless, centred on the screen.
  void Show();

  // Timer1's tick: shows the main window, then unloads the splash.
  void Timer1_Timer();

  // The splash picture (400 x 200 pixels at 96 DPI), drawn to `pixels`.
  [[nodiscard]] static QImage DrawPicture(const QSize& pixels = QSize(400, 200));

  QLabel* Image1;
  QLabel* lblVersion;
  QLabel* lblcompany;
  QTimer* Timer1;

 protected:
  // The window manager's close cannot dismiss the splash; a click or a key
  // goes on to the main window at once, as the timer's tick does.
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Load();
  void Unload();

  Seams seams_;
  bool inTimer_ = false;
  bool unloading_ = false;
};

}  // namespace ui
