// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window the batch and list suites work on.

#include <QTest>
#include <memory>

#include "WindowTestSupport.h"
#include "support/SettingsSandbox.h"
#include "support/TempDir.h"

namespace window_tests {

// A shown main window with a fresh recording host, a temporary folder and
// settings folders of its own (a window closed by a test saves its layout
// there, not in the user's), opened before each test and closed after it.
struct ShownWindow {
  std::shared_ptr<UiLog> ui_;
  std::unique_ptr<TestHosts> hosts_;
  std::unique_ptr<ui::frmMain> w_;
  MainWindowControls c_;  // w_'s controls
  std::unique_ptr<testing_support::TempDir> dir_;
  std::unique_ptr<testing_support::SettingsSandbox> places_;

  [[nodiscard]] bool Open() {
    platform::trap::ResetForTests();
    places_ = std::make_unique<testing_support::SettingsSandbox>();
    ui_ = RecordUi();
    hosts_ = std::make_unique<TestHosts>(ui_);
    dir_ = std::make_unique<testing_support::TempDir>();
    w_ = LoadedWindow(*hosts_);
    c_ = MainWindowControls(*w_);
    w_->Show();
    return QTest::qWaitForWindowExposed(w_.get());
  }
  void Close() {
    c_ = {};
    w_.reset();
    hosts_.reset();
    dir_.reset();
    places_.reset();
  }
};

}  // namespace window_tests
