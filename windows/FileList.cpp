#include "windows/FileList.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace windows {

FileListModel::FileListModel(QObject* parent) : QAbstractListModel(parent) {}

bool FileListModel::Add(const QString& key, const QString& text, const QString& icon) {
  if (keys_.contains(key)) return false;
  entries_.push_back({key, text, icon});
  keys_.insert(key);
  if (!deferred_) Flush();
  return true;
}

void FileListModel::SetDeferred(bool deferred) {
  deferred_ = deferred;
  if (!deferred_) Flush();
}

void FileListModel::Flush() {
  if (shown_ == Count()) return;
  beginInsertRows({}, shown_, Count() - 1);
  shown_ = Count();
  endInsertRows();
}

bool FileListModel::Remove(const QString& key) {
  if (!keys_.contains(key)) return false;
  for (int row = 0; row < Count(); ++row) {
    if (entries_[static_cast<size_t>(row)].key == key) {
      RemoveRows({row});
      return true;
    }
  }
  return false;
}

void FileListModel::RemoveRows(QList<int> rows) {
  Flush();
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (int row : rows) {
    if (row < 0 || row >= Count()) continue;
    beginRemoveRows({}, row, row);
    keys_.remove(entries_[static_cast<size_t>(row)].key);
    entries_.erase(entries_.begin() + row);
    --shown_;
    endRemoveRows();
  }
}

void FileListModel::Clear() {
  beginResetModel();
  entries_.clear();
  keys_.clear();
  shown_ = 0;
  endResetModel();
}

void FileListModel::AddColumn(const QString& title) {
  beginInsertColumns({}, 0, 0);
  column_ = title;
  endInsertColumns();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_;
}

int FileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !HasColumn() ? 0 : 1;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_) return {};
  const FileEntry& entry = At(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return entry.text;
    case Qt::DecorationRole:
      return entry.icon.isEmpty() ? QVariant() : QVariant(images_.value(entry.icon));
    case kKeyRole:
      return entry.key;
    default:
      return {};
  }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) return column_;
  return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= shown_) return Qt::ItemIsDropEnabled;
  // Only files can be selected: the placeholder is no file to preview.
  if (At(index.row()).icon.isEmpty()) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

FileListView::FileListView(QWidget* parent) : QTreeView(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DropOnly);
  setDefaultDropAction(Qt::CopyAction);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

namespace {
bool HasLocalFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return false;
  const QList<QUrl> urls = data->urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
}
}  // namespace

// Entering and moving over the list answer alike: only local files are taken.
void FileListView::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);
}

void FileListView::dragMoveEvent(QDragMoveEvent* event) {
  if (HasLocalFiles(event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void FileListView::dropEvent(QDropEvent* event) {
  if (!HasLocalFiles(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  emit OLEDragDrop(event->mimeData());
}

void FileListView::mousePressEvent(QMouseEvent* event) {
  // The right button only offers the pop-up menu; it does not change the
  // selection, so the menu acts on what the user had selected.
  if (event->button() != Qt::RightButton) QTreeView::mousePressEvent(event);
  emit MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) QTreeView::mouseReleaseEvent(event);
}

QHash<QString, QIcon> MakeImageList() {
  QHash<QString, QIcon> images;
  images.insert(QStringLiteral("folder"), QApplication::style()->standardIcon(QStyle::SP_DirIcon));

  QPixmap wave(16, 16);
  wave.fill(Qt::transparent);
  QPainter p(&wave);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x1f, 0x5f, 0xa8), 1.4));
  QPainterPath path;
  for (int x = 1; x <= 15; ++x) {
    const double y = 8 - 5.5 * std::sin((x - 1) * 0.9) * std::exp(-(x - 1) * 0.08);
    if (x == 1) {
      path.moveTo(x, y);
    } else {
      path.lineTo(x, y);
    }
  }
  p.drawPath(path);
  p.end();
  images.insert(QStringLiteral("wave"), QIcon(wave));
  return images;
}

}  // namespace windows
