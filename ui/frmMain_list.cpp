// SPDX-License-Identifier: GPL-3.0-or-later
// The file list of the main window: drops, folder walks, the placeholder and
// the pop-up menu.
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <algorithm>

#include "platform/AppInfo.h"
#include "platform/UiHost.h"
#include "platform/WaveName.h"
#include "platform/trap.h"
#include "ui/PathGatherer.h"
#include "ui/PathsDialog.h"
#include "ui/SelectedRows.h"
#include "ui/Twips.h"
#include "ui/UriList.h"
#include "ui/frmMain.h"

namespace ui {

namespace {
constexpr const char* kModule = "main";
constexpr const char* kWaveIcon = "wave";
constexpr int kFilesBetweenFlushes = 100;
}  // namespace

void frmMain::CreateList() {
  lvwFilesItems = new FileListModel(this);
  lvwFiles = new FileListView(this);
  lvwFiles->setObjectName(QStringLiteral("lvwFiles"));
  lvwFiles->setGeometry(twips::Rect(360, 3360, 6735, 3615));
  lvwFiles->setModel(lvwFilesItems);
  gatherer_ = new PathGatherer(this);
  connect(gatherer_, &PathGatherer::Found, this, &frmMain::TakeFoundFiles);
  connect(gatherer_, &PathGatherer::Finished, this, &frmMain::ListingEnded);
  connect(lvwFiles, &FileListView::OLEDragDrop, this, [this](const QMimeData* dropped) {
    // An error must not cross Qt's event dispatch; the walk traps its own.
    try {
      lvwFiles_OLEDragDrop(dropped);
    } catch (...) {
    }
  });
  connect(lvwFiles, &FileListView::MouseDown, this, &frmMain::lvwFiles_MouseDown);
  connect(lvwFiles, &FileListView::MenuKey, this, [this] {
    // At the current row, else at the list's top left corner.
    const QModelIndex current = lvwFiles->currentIndex();
    const QRect row = current.isValid() ? lvwFiles->visualRect(current) : QRect();
    ShowFilesMenu(row.isValid() ? row.bottomLeft() : QPoint(0, 0));
  });
  connect(lvwFiles, &FileListView::DeleteKey, this, [this] { mnuFilesDelete_Click(); });
  connect(lvwFiles, &QAbstractItemView::clicked, this, &frmMain::lvwFiles_ItemClick);
  // A click on a column's heading sorts the list itself: the batch then
  // follows the order shown.
  QHeaderView* header = lvwFiles->header();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  header->setSortIndicator(-1, Qt::AscendingOrder);
  connect(header, &QHeaderView::sortIndicatorChanged, this,
          [this](int column, Qt::SortOrder order) { lvwFilesItems->sort(column, order); });

  mnuFiles = new QMenu(this);
  mnuFiles->setObjectName(QStringLiteral("mnuFiles"));
  QAction* addFiles = mnuFiles->addAction(QStringLiteral("Add &Files..."));
  addFiles->setObjectName(QStringLiteral("mnuFilesAddFiles"));
  // Ctrl+O works wherever the focus is in the window, the menu only names it.
  addFiles->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  addFiles->setShortcutContext(Qt::WindowShortcut);
  addAction(addFiles);
  connect(addFiles, &QAction::triggered, this, [this] { AddFilesFromDialog(); });
  QAction* addFolder = mnuFiles->addAction(QStringLiteral("Add F&older..."));
  addFolder->setObjectName(QStringLiteral("mnuFilesAddFolder"));
  connect(addFolder, &QAction::triggered, this, [this] { AddFolderFromDialog(); });
  mnuFiles->addSeparator();
  mnuFilesDelete = mnuFiles->addAction(QStringLiteral("&Clear"));
  mnuFilesDelete->setObjectName(QStringLiteral("mnuFilesDelete"));
  // Named only: the list itself takes Delete (the menu is not always open).
  mnuFilesDelete->setShortcut(QKeySequence(Qt::Key_Delete));
  mnuFilesDelete->setShortcutContext(Qt::WidgetShortcut);
  mnuFilesDeleteAll = mnuFiles->addAction(QStringLiteral("C&lear All"));
  mnuFilesDeleteAll->setObjectName(QStringLiteral("mnuFilesDeleteAll"));
  connect(mnuFilesDelete, &QAction::triggered, this, [this] { mnuFilesDelete_Click(); });
  connect(mnuFilesDeleteAll, &QAction::triggered, this, [this] { mnuFilesDeleteAll_Click(); });
  mnuFiles->addSeparator();
  mnuFilesStrip = mnuFiles->addAction(QStringLiteral("&Remove Acid Tag"));
  mnuFilesStrip->setObjectName(QStringLiteral("mnuFilesStrip"));
  connect(mnuFilesStrip, &QAction::triggered, this, [this] { mnuFilesStrip_Click(); });
}

void frmMain::lvwFiles_OLEDragDrop(const QMimeData* dropped) {
  platform::trap::Registered(kModule, "Sub lvwFiles_OLEDragDrop",
                             [&] { AddDropped(DroppedLocalPaths(dropped)); });
}

void frmMain::OpenPaths(const QList<QByteArray>& paths) {
  AddDropped(EachPathOf(paths));
}

void frmMain::AddFilesFromDialog() {
  PathsDialog dialog(this, QStringLiteral("Add Files"));
  dialog.setObjectName(QStringLiteral("addFilesDialog"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(
      {QStringLiteral("WAVE files (%1)").arg(QLatin1String(platform::kWaveDialogFilter)),
       QStringLiteral("All files (*)")});
  dialog.ListOddNames();
  if (dialog.exec() != QDialog::Accepted) return;
  AddFromDialog(dialog);
}

void frmMain::AddFolderFromDialog() {
  PathsDialog dialog(this, QStringLiteral("Add Folder"));
  dialog.setObjectName(QStringLiteral("addFolderDialog"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.ListOddNames();
  if (dialog.exec() != QDialog::Accepted) return;
  AddFromDialog(dialog);
}

// What the dialog could not tell apart is not guessed: the user is told to
// drop those instead, where every name comes with its own bytes.
void frmMain::AddFromDialog(const PathsDialog& dialog) {
  AddDropped(EachPathOf(dialog.ChosenPaths()));
  if (dialog.Ambiguous().isEmpty()) return;
  QString text = QStringLiteral(
      "These names are not valid text, and more than one file or folder is shown as:\n\n");
  for (const QString& name : dialog.Ambiguous()) text += name + QLatin1Char('\n');
  text += QStringLiteral(
      "\nThe dialog cannot tell which one you chose. Drag them from your file manager and "
      "drop them onto the list instead.");
  hosts_.ui.MsgBox(text.toStdString(), platform::MsgIcon::Exclamation, platform::app::kTitle);
}

// The drop: its paths go to the worker, which walks folders and keeps the
// .wav files; the drop returns at once. A drop made while another is being
// looked through waits behind it, so files come in the order dropped.
void frmMain::AddDropped(EachPath paths) {
  if (!gatherer_->Busy()) {
    foundFiles_ = 0;
    // Busy, not waiting: the window can be used while the list fills.
    setCursor(Qt::BusyCursor);
  }
  gatherer_->Enqueue(std::move(paths));
  ShowAnalysisProgress();
  RefreshForm();
}

bool frmMain::Listing() const {
  return gatherer_ && gatherer_->Busy();
}

// A path listed already is refused, and so is a path to a file listed under
// another path: the first one stays.
void frmMain::TakeFoundFiles(const QList<FoundFile>& found) {
  platform::trap::Traced(kModule, "Sub TakeFoundFiles", [&] {
    static const QString icon = QString::fromLatin1(kWaveIcon);
    foundFiles_ += static_cast<int>(found.size());
    QList<QByteArray> added;
    lvwFilesItems->SetDeferred(true);
    for (const FoundFile& file : found) {
      if (lvwFilesItems->Add(file.path, QString(), icon, file.id)) added.append(file.path);
    }
    if (!added.isEmpty()) lvwFilesItems->Remove(QByteArray(kPlaceholderKey));
    // Shown once what was found grows the visible list by a quarter: the
    // view's layout then costs a constant share of the walk.
    if (!Listing() ||
        lvwFilesItems->Pending() >= std::max(kFilesBetweenFlushes, lvwFilesItems->Shown() / 4)) {
      lvwFilesItems->SetDeferred(false);
    }
    AnalyseFiles(added);
    ShowAnalysisProgress();
    if (!added.isEmpty()) RefreshForm();
  });
}

void frmMain::ListingEnded() {
  lvwFilesItems->SetDeferred(false);
  unsetCursor();
  ShowAnalysisProgress();
  RefreshForm();
}

void frmMain::ListviewReset() {
  platform::trap::Traced(kModule, "Sub ListviewReset", [&] {
    StopPreview();
    lvwFilesItems->Clear();
    // A walk under way may have left its rows unannounced: the hint shows at once.
    lvwFilesItems->SetDeferred(false);
    RestartAnalysis();
    // The values of files no longer listed are kept for no choice.
    choiceLeft_.reset();
    lvwFilesItems->Add(QByteArray(kPlaceholderKey), QString::fromLatin1(kPlaceholderText),
                       QString());
    if (!lvwFilesItems->HasColumn()) {
      lvwFilesItems->AddColumns();
      // The window opens wide enough for them all.
      for (int column = 0; column < FileListModel::kColumnCount; ++column) {
        lvwFiles->setColumnWidth(column, twips::ToPixelsX(FileListModel::kColumnTwips[column]));
      }
      lvwFiles->header()->setStretchLastSection(true);
      lvwFiles->header()->setMinimumSectionSize(twips::ToPixelsX(600));
      // Shown only while each file's own values are asked for.
      lvwFiles->setColumnHidden(FileListModel::kToWrite, !OwnChoice());
    }
    // The hint reads across the whole list, not in the name's column alone.
    lvwFiles->setFirstColumnSpanned(0, {}, true);
    lvwFiles->header()->setSortIndicator(-1, Qt::AscendingOrder);
    cmdPreview->setEnabled(false);
  });
}

void frmMain::lvwFiles_ItemClick(const QModelIndex& item) {
  platform::trap::Traced(kModule, "Sub lvwFiles_ItemClick", [&] {
    QItemSelectionModel* selection = lvwFiles->selectionModel();
    selection->select(item, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EnablePreview();
  });
}

void frmMain::lvwFiles_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint position) {
  platform::trap::Traced(kModule, "Sub lvwFiles_MouseDown", [&] {
    // The menu also adds files, so an empty list offers it too, with
    // nothing to clear.
    if (button != Qt::RightButton) return;
    ShowFilesMenu(position);
  });
}

void frmMain::ShowFilesMenu(QPoint position) {
  const bool filled = ListOK();
  mnuFilesDelete->setEnabled(filled && lvwFiles->selectionModel()->hasSelection());
  mnuFilesDeleteAll->setEnabled(filled);
  mnuFilesStrip->setEnabled(filled && lvwFiles->selectionModel()->hasSelection());
  mnuFiles->exec(lvwFiles->viewport()->mapToGlobal(position));
}

void frmMain::mnuFilesDelete_Click() {
  platform::trap::Traced(kModule, "Sub mnuFilesDelete_Click", [&] {
    QItemSelectionModel* selection = lvwFiles->selectionModel();
    if (!selection->hasSelection()) return;
    const QList<int> rows = SelectedRowNumbers(*selection);
    bool previewed = false;
    for (int row : rows) {
      previewed = previewed || (!previewKey_.isEmpty() &&
                                lvwFilesItems->At(row).key == QByteArrayView(previewKey_));
    }
    // A file that goes from the list stops playing.
    if (previewed) StopPreview();
    ForgetOwnValues(rows);
    lvwFilesItems->RemoveRows(rows);
    if (lvwFilesItems->Count() == 0) ListviewReset();
    // The enabling rules are applied again: "&Acidize" is never enabled over
    // the placeholder, and "&Preview" has no selected entry left to play.
    lvwFiles->selectionModel()->clearSelection();
    EnablePreview();
    RefreshForm();
  });
}

void frmMain::mnuFilesDeleteAll_Click() {
  platform::trap::Traced(kModule, "Sub mnuFilesDeleteAll_Click", [&] {
    // A walk under way ends: nothing more of it joins the emptied list.
    if (gatherer_->Busy()) {
      gatherer_->Stop();
      ListingEnded();
    }
    ListviewReset();
    RefreshForm();
  });
}

int frmMain::SelectedCount() const {
  return static_cast<int>(SelectedRowNumbers(*lvwFiles->selectionModel()).size());
}

QModelIndex frmMain::SelectedItem() const {
  const QItemSelectionModel* selection = lvwFiles->selectionModel();
  const QModelIndex current = lvwFiles->currentIndex();
  if (current.isValid() && selection->isRowSelected(current.row(), {})) return current;
  const QList<int> rows = SelectedRowNumbers(*selection);
  return rows.isEmpty() ? QModelIndex() : lvwFilesItems->index(rows.front(), 0);
}

}  // namespace ui
