// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's controls, found by their object names: tests reach them
// as the user does and drive them through events.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <array>

#include "ui/FileList.h"
#include "ui/UpDown.h"
#include "ui/frmMain.h"
#include "ui/frmWorking.h"

namespace window_tests {

// The child of `parent` named `name`; a missing one is a broken test.
template <class T>
T* Named(const QObject& parent, const QString& name) {
  T* found = parent.findChild<T*>(name);
  if (!found) qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
  return found;
}

struct MainWindowControls {
  MainWindowControls() = default;
  explicit MainWindowControls(const ui::frmMain& w)
      : cmdACIDize(Named<QPushButton>(w, "cmdACIDize")),
        cmdHelp(Named<QPushButton>(w, "cmdHelp")),
        cmdClose(Named<QPushButton>(w, "cmdClose")),
        cmdPreview(Named<QPushButton>(w, "cmdPreview")),
        Frame1(Named<QGroupBox>(w, "Frame1")),
        optAcidProp{Named<QRadioButton>(w, "optAcidProp(0)"),
                    Named<QRadioButton>(w, "optAcidProp(1)"),
                    Named<QRadioButton>(w, "optAcidProp(2)")},
        lblbeats(Named<QLabel>(w, "lblbeats")),
        txtBeats(Named<QLineEdit>(w, "txtBeats")),
        updBeats(Named<ui::UpDown>(w, "updBeats")),
        lblroot{Named<QLabel>(w, "lblroot(0)"), Named<QLabel>(w, "lblroot(1)")},
        cboRoot{Named<QComboBox>(w, "cboRoot(0)"), Named<QComboBox>(w, "cboRoot(1)")},
        chkTempo(Named<QCheckBox>(w, "chkTempo")),
        txtTempo(Named<QLineEdit>(w, "txtTempo")),
        updTempo(Named<ui::UpDown>(w, "updTempo")),
        chkOwn{Named<QCheckBox>(w, "chkOwn(0)"), Named<QCheckBox>(w, "chkOwn(1)")},
        lblAnalysis(Named<QLabel>(w, "lblAnalysis")),
        lvwFiles(ListView(w)),
        lvwFilesItems(List(w)),
        mnuFiles(Named<QMenu>(w, "mnuFiles")),
        mnuFilesDelete(Named<QAction>(w, "mnuFilesDelete")),
        mnuFilesDeleteAll(Named<QAction>(w, "mnuFilesDeleteAll")) {}

  static ui::FileListView* ListView(const ui::frmMain& w) {
    return Named<ui::FileListView>(w, "lvwFiles");
  }
  // The list's entries: the model behind the list view.
  static ui::FileListModel* List(const ui::frmMain& w) {
    auto* model = qobject_cast<ui::FileListModel*>(ListView(w)->model());
    if (!model) qFatal("the file list shows no FileListModel");
    return model;
  }
  // An up-down's arrow.
  static QToolButton* Arrow(const ui::UpDown& updown, bool up) {
    return Named<QToolButton>(updown, up ? "up" : "down");
  }

  QPushButton* cmdACIDize = nullptr;
  QPushButton* cmdHelp = nullptr;
  QPushButton* cmdClose = nullptr;
  QPushButton* cmdPreview = nullptr;
  QGroupBox* Frame1 = nullptr;
  std::array<QRadioButton*, 3> optAcidProp{};
  QLabel* lblbeats = nullptr;
  QLineEdit* txtBeats = nullptr;
  ui::UpDown* updBeats = nullptr;
  std::array<QLabel*, 2> lblroot{};
  std::array<QComboBox*, 2> cboRoot{};
  QCheckBox* chkTempo = nullptr;
  QLineEdit* txtTempo = nullptr;
  ui::UpDown* updTempo = nullptr;
  std::array<QCheckBox*, 2> chkOwn{};
  QLabel* lblAnalysis = nullptr;
  ui::FileListView* lvwFiles = nullptr;
  ui::FileListModel* lvwFilesItems = nullptr;
  QMenu* mnuFiles = nullptr;
  QAction* mnuFilesDelete = nullptr;
  QAction* mnuFilesDeleteAll = nullptr;
};

// The progress window, once a batch has loaded it: a window of its own (no
// Qt child of the main window), so it is looked for among the top-level ones.
inline ui::frmWorking* Working() {
  ui::frmWorking* found = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* working = qobject_cast<ui::frmWorking*>(widget)) {
      if (found) qFatal("more than one progress window");
      found = working;
    }
  }
  return found;
}

}  // namespace window_tests
