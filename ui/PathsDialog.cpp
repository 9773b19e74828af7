// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PathsDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringDecoder>

#include "platform/FileAttributes.h"
#include "platform/RunTimeError.h"
#include "platform/WaveName.h"
#include "platform/listing/Listing.h"

namespace ui {

namespace {

// Extends Qt's file dialog with a second list for names that are not valid UTF-8 and gathers the
// choice from both lists as bytes. ListOddNames builds that list once and connects folder changes
// to FillOddNames, which rereads the folder on each of them. The file mode must be set before
// ListOddNames, because the first fill already depends on it. accept then reads both selections
// into chosen_ and ambiguous_.
constexpr int kPathRole = Qt::UserRole;

bool IsUtf8(const QByteArray& name) {
  // decode() is lazy: the conversion to QString below does the work, and only after it does
  // hasError() tell anything. Stateless makes a sequence cut off at the end of the name an error
  // too.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  (void)decoder.decode(name).operator QString();
  return !decoder.hasError();
}

bool EndsWithWav(const QByteArray& name) {
  return platform::IsWaveName(
      std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
}

}  // namespace

PathsDialog::PathsDialog(QWidget* parent, const QString& caption) : QFileDialog(parent, caption) {
  // ListOddNames needs the grid layout and child widgets of Qt's own dialog.
  setOption(QFileDialog::DontUseNativeDialog);
}

void PathsDialog::ListOddNames() {
  auto* grid = qobject_cast<QGridLayout*>(layout());
  // Without a grid oddNames_ stays null, which accept allows for; a second call changes nothing.
  if (!grid || oddNames_) return;
  oddLabel_ = new QLabel(QStringLiteral("Names that are not valid text (not listed above):"), this);
  oddNames_ = new QListWidget(this);
  oddNames_->setObjectName(QStringLiteral("oddNames"));
  oddNames_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  oddNames_->setMaximumHeight(oddNames_->fontMetrics().height() * 5);
  const int row = grid->rowCount();
  grid->addWidget(oddLabel_, row, 0, 1, grid->columnCount());
  grid->addWidget(oddNames_, row + 1, 0, 1, grid->columnCount());
  // Qt enables its accept button from its own list and name box only.
  connect(oddNames_, &QListWidget::itemSelectionChanged, this, [this] {
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (buttons && !oddNames_->selectedItems().isEmpty()) {
      for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) button->setEnabled(true);
      }
    }
  });
  connect(oddNames_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  // Whichever way the folder shown changes: entered, typed or set.
  if (auto* model = findChild<QFileSystemModel*>()) {
    connect(model, &QFileSystemModel::rootPathChanged, this, &PathsDialog::FillOddNames);
  }
  connect(this, &QFileDialog::directoryEntered, this, &PathsDialog::FillOddNames);
  FillOddNames(directory().absolutePath());
}

void PathsDialog::FillOddNames(const QString& folder) {
  // Cleared before the folder is read, so one that cannot be read leaves an empty, hidden list and
  // not the last folder's names.
  oddNames_->clear();
  const bool folders = fileMode() == QFileDialog::Directory;
  const QByteArray base = QFile::encodeName(folder);
  std::vector<platform::ListedEntry> entries;
  try {
    entries =
        platform::ListDirectory((base.endsWith('/') ? base : base + '/').toStdString() + "*.*",
                                folders ? platform::kAttrDirectory : 0);
  } catch (const platform::RunTimeError&) {
    // An unreadable folder has no names to offer.
  }
  for (const platform::ListedEntry& entry : entries) {
    const QByteArray name = QByteArray::fromStdString(entry.name);
    if (IsUtf8(name) || entry.directory != folders || (!folders && !EndsWithWav(name))) continue;
    // The shown text can lose bytes: in a UTF-8 locale, names differing only in a stray E8 or E9
    // byte look the same. The exact path therefore travels in kPathRole.
    auto* item = new QListWidgetItem(QString::fromLocal8Bit(name), oddNames_);
    item->setData(kPathRole, (base.endsWith('/') ? base : base + '/') + name);
  }
  oddNames_->sortItems();
  oddLabel_->setVisible(oddNames_->count() > 0);
  oddNames_->setVisible(oddNames_->count() > 0);
}

void PathsDialog::accept() {
  // A dialog that stayed open after an earlier attempt must not keep that attempt's paths.
  chosen_.clear();
  ambiguous_.clear();
  const QList<QListWidgetItem*> picked =
      oddNames_ ? oddNames_->selectedItems() : QList<QListWidgetItem*>();
  if (picked.isEmpty()) {
    for (const QString& file : selectedFiles()) chosen_.append(QFile::encodeName(file));
    QFileDialog::accept();  // Qt's checks: a typed folder is opened, a missing name reported
    return;
  }
  // Files picked in Qt's own list come along; a folder dialog takes the
  // picked folder alone, not the one shown as well.
  if (fileMode() != QFileDialog::Directory) {
    for (const QString& file : selectedFiles()) {
      // QFileDialog::accept, which would report a missing name, is not called on this route, so
      // such names are left out here.
      if (QFile::exists(file)) chosen_.append(QFile::encodeName(file));
    }
  }
  for (const QListWidgetItem* item : picked) {
    // Counts every listed item with this text, not just the picked ones: picking one of two
    // lookalikes is already ambiguous.
    if (oddNames_->findItems(item->text(), Qt::MatchExactly).size() > 1) {
      if (!ambiguous_.contains(item->text())) ambiguous_.append(item->text());
    } else {
      chosen_.append(item->data(kPathRole).toByteArray());
    }
  }
  // Closes directly, since QFileDialog::accept would judge only its own selection and name box.
  QDialog::accept();
}

}  // namespace ui
