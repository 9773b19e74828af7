// The file list of the main window: drops, folder walks, the placeholder and
// the pop-up menu.
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

#include "files/EnumFolders.h"
#include "platform/FileAttributes.h"
#include "platform/RunTimeError.h"
#include "platform/UiHost.h"
#include "platform/trap.h"
#include "windows/Twips.h"
#include "windows/frmMain.h"

namespace windows {

namespace {
constexpr const char* kModule = "main";
constexpr const char* kWaveIcon = "wave";
constexpr int32_t kFilesBetweenEvents = 100;
}  // namespace

// Builds the list widgets only; the column and the placeholder come later from ListviewReset,
// through Form_Load. CreateControls calls this before it sets the tab order, which needs lvwFiles
// to exist.
void frmMain::CreateList() {
  ImageList1 = MakeImageList();
  lvwFilesItems = new FileListModel(this);
  lvwFiles = new FileListView(this);
  lvwFiles->setObjectName(QStringLiteral("lvwFiles"));
  lvwFiles->setGeometry(twips::Rect(360, 3360, 6735, 3615));
  lvwFiles->setModel(lvwFilesItems);
  connect(lvwFiles, &FileListView::OLEDragDrop, this, [this](const QMimeData* data) {
    // An error must not cross Qt's event dispatch; the walk traps its own.
    try {
      lvwFiles_OLEDragDrop(data);
    } catch (...) {
    }
  });
  connect(lvwFiles, &FileListView::MouseDown, this, &frmMain::lvwFiles_MouseDown);
  connect(lvwFiles, &QAbstractItemView::clicked, this, &frmMain::lvwFiles_ItemClick);

  mnuFiles = new QMenu(this);
  mnuFiles->setObjectName(QStringLiteral("mnuFiles"));
  mnuFilesDelete = mnuFiles->addAction(QStringLiteral("&Clear"));
  mnuFilesDelete->setObjectName(QStringLiteral("mnuFilesDelete"));
  mnuFilesDeleteAll = mnuFiles->addAction(QStringLiteral("C&lear All"));
  mnuFilesDeleteAll->setObjectName(QStringLiteral("mnuFilesDeleteAll"));
  connect(mnuFilesDelete, &QAction::triggered, this, [this] { mnuFilesDelete_Click(); });
  connect(mnuFilesDeleteAll, &QAction::triggered, this, [this] { mnuFilesDeleteAll_Click(); });
}

// The path serves as both key and text. The key is what makes a second drop of the same path a
// duplicate, and the text is what the batch and the preview read back as the file name.
void frmMain::AddFileEntry(const QString& path) {
  // A path that is listed already is refused; the refusal is ignored.
  static const QString icon = QString::fromLatin1(kWaveIcon);
  lvwFilesItems->Add(path, path, icon);
}

void frmMain::lvwFiles_OLEDragDrop(const QMimeData* data) {
  platform::trap::Registered(kModule, "Sub lvwFiles_OLEDragDrop", [&] {
    const int before = lvwFilesItems->Count();
    // The destructor ends deferred mode on every way out of the handler, an exception included.
    struct Deferral {
      FileListModel* list;
      ~Deferral() { list->SetDeferred(false); }
    } deferral{lvwFilesItems};
    lvwFilesItems->SetDeferred(true);
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    for (const QUrl& url : urls) {
      if (!url.isLocalFile()) continue;
      const QString name = url.toLocalFile();
      // The attribute query and the folder walk take the name in the file system's encoding;
      // ShowFiles_File decodes the paths that the walk reports.
      const std::string nativeName = QFile::encodeName(name).toStdString();
      uint32_t attributes = 0;
      try {
        attributes = platform::GetAttr(nativeName);
      } catch (const platform::RunTimeError&) {
        continue;  // gone or unreadable since the drag began: nothing to add
      }
      if (attributes & platform::kAttrDirectory) {
        files::EnumFolders finder;
        finder.OnFile([this](const std::string& path) { ShowFiles_File(path); });
        // Declared after finder, so it is destroyed first: ShowFiles is cleared before the object
        // it points to goes away, and the cursor is restored even when the walk throws.
        struct WalkScope {
          frmMain* w;
          ~WalkScope() {
            w->ShowFiles = nullptr;
            w->unsetCursor();
          }
        } scope{this};
        ShowFiles = &finder;
        setCursor(Qt::WaitCursor);
        finder.Go(nativeName, "*.wav");
      } else if (name.toUpper().endsWith(QLatin1String(".WAV"))) {
        AddFileEntry(name);
      }
    }
    // The placeholder counts as an entry. With it alone, before is 1; two new files make 3, so it
    // is removed and 2 remain. A drop that adds nothing leaves the count at 1 and the placeholder
    // in place. This must precede RefreshForm, whose ListOK looks for the placeholder.
    if (lvwFilesItems->Count() != before) {
      lvwFilesItems->Remove(QString::fromLatin1(kPlaceholderKey));
    }
    RefreshForm();
  });
}

void frmMain::ShowFiles_File(const std::string& path) {
  platform::trap::Registered(kModule, "Sub ShowFiles_File", [&] {
    AddFileEntry(QFile::decodeName(QByteArray::fromStdString(path)));
    ++foundFiles_;
    if (foundFiles_ % kFilesBetweenEvents == 0) {
      // Show what was found once it grows the visible list by a quarter:
      // the view's layout then costs a constant share of the walk.
      if (lvwFilesItems->Pending() >= std::max(kFilesBetweenEvents, lvwFilesItems->Shown() / 4)) {
        lvwFilesItems->Flush();
      }
      // Pending events are handled in the middle of the walk, so other handlers of this window can
      // run before the next file arrives.
      platform::Ui().DoEvents();
    }
  });
}

void frmMain::ListviewReset() {
  platform::trap::Traced(kModule, "Sub ListviewReset", [&] {
    lvwFilesItems->Clear();
    lvwFilesItems->Add(QString::fromLatin1(kPlaceholderKey), QString::fromLatin1(kPlaceholderText),
                       QString());
    // The image list, column and width are set up on the first reset only; later resets change
    // just the entries.
    if (!lvwFilesItems->HasColumn()) {
      lvwFilesItems->SetImageList(ImageList1);
      lvwFilesItems->AddColumn(QStringLiteral("Name"));
      lvwFiles->setColumnWidth(0, 2 * lvwFiles->width());
    }
    cmdPreview->setEnabled(false);
  });
}

void frmMain::lvwFiles_ItemClick(const QModelIndex& item) {
  platform::trap::Traced(kModule, "Sub lvwFiles_ItemClick", [&] {
    QItemSelectionModel* selection = lvwFiles->selectionModel();
    // Select without Clear adds the clicked row and leaves other selected rows alone, so the count
    // below covers the whole selection.
    selection->select(item, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const bool single = selection->selectedRows().size() == 1;
    cmdPreview->setEnabled(single);
  });
}

void frmMain::lvwFiles_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint position) {
  platform::trap::Traced(kModule, "Sub lvwFiles_MouseDown", [&] {
    // While the placeholder is listed there is nothing to clear, so no menu opens.
    if (button != Qt::RightButton || !ListOK()) return;
    mnuFilesDelete->setEnabled(lvwFiles->selectionModel()->hasSelection());
    mnuFilesDeleteAll->setEnabled(true);
    // The position is relative to the viewport, not to the list widget. exec returns once the menu
    // is closed.
    mnuFiles->exec(lvwFiles->viewport()->mapToGlobal(position));
  });
}

void frmMain::mnuFilesDelete_Click() {
  platform::trap::Traced(kModule, "Sub mnuFilesDelete_Click", [&] {
    QItemSelectionModel* selection = lvwFiles->selectionModel();
    if (!selection->hasSelection()) return;
    QList<int> rows;
    // Row numbers are copied out first, because removing rows changes the selection and the
    // indexes being read.
    for (const QModelIndex& index : selection->selectedRows()) rows.append(index.row());
    lvwFilesItems->RemoveRows(rows);
    if (lvwFilesItems->Count() == 0) ListviewReset();
    // The enabling rules are applied again: "&Acidize" is never enabled over
    // the placeholder, and "&Preview" has no selected entry left to play.
    cmdPreview->setEnabled(false);
    RefreshForm();
  });
}

void frmMain::mnuFilesDeleteAll_Click() {
  platform::trap::Traced(kModule, "Sub mnuFilesDeleteAll_Click", [&] {
    ListviewReset();
    RefreshForm();
  });
}

QModelIndex frmMain::SelectedItem() const {
  const QItemSelectionModel* selection = lvwFiles->selectionModel();
  const QModelIndex current = lvwFiles->currentIndex();
  // The current item can be one that is not selected, so it counts only if its row is. Otherwise
  // the first selected row is used, and an invalid index tells cmdPreview_Click that there is
  // nothing to play.
  if (current.isValid() && selection->isRowSelected(current.row(), {})) return current;
  const QModelIndexList rows = selection->selectedRows();
  return rows.isEmpty() ? QModelIndex() : rows.front();
}

}  // namespace windows
