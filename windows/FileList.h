#pragma once
// The file list: a model of keyed entries (keys kept in a hash, so refusing a
// duplicate costs the same for the 100,000th entry as for the first) and the
// list view that takes drops and reports mouse presses.

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QTreeView>
#include <vector>

class QMimeData;

namespace windows {

struct FileEntry {
  QString key;
  QString text;
  QString icon;  // key into the image list, empty for none
};

class FileListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr int kKeyRole = Qt::UserRole + 1;

  explicit FileListModel(QObject* parent = nullptr);

  // Adds an entry at the end; false (nothing added) when `key` is listed.
  bool Add(const QString& key, const QString& text, const QString& icon);
  // Removes the entry with `key`; false when there is none.
  bool Remove(const QString& key);
  // Removes the entries at `rows` (any order).
  void RemoveRows(QList<int> rows);
  void Clear();

  // While deferred, added entries are in the list at once but are announced
  // to the views only by Flush(): a view lays out all its rows on every
  // announcement, which a walk that yields every 100 files would repeat
  // thousands of times. Ending the deferral flushes.
  void SetDeferred(bool deferred);
  void Flush();
  [[nodiscard]] int Pending() const { return Count() - shown_; }
  [[nodiscard]] int Shown() const { return shown_; }

  [[nodiscard]] bool Contains(const QString& key) const { return keys_.contains(key); }
  [[nodiscard]] int Count() const { return static_cast<int>(entries_.size()); }
  [[nodiscard]] const FileEntry& At(int row) const { return entries_[static_cast<size_t>(row)]; }

  // The list's single column; there is none until it is added.
  void AddColumn(const QString& title);
  [[nodiscard]] bool HasColumn() const { return !column_.isEmpty(); }

  // The image list whose keys the entries' icons name.
  void SetImageList(QHash<QString, QIcon> images) { images_ = std::move(images); }
  [[nodiscard]] const QHash<QString, QIcon>& ImageList() const { return images_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<FileEntry> entries_;
  QSet<QString> keys_;
  int shown_ = 0;  // entries announced to the views
  bool deferred_ = false;
  QString column_;
  QHash<QString, QIcon> images_;
};

class FileListView : public QTreeView {
  Q_OBJECT

 public:
  explicit FileListView(QWidget* parent = nullptr);

 signals:
  // Local files and folders dropped onto the list (text/uri-list).
  void OLEDragDrop(const QMimeData* data);
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The two 16 x 16 images of ImageList1: "folder" and "wave".
[[nodiscard]] QHash<QString, QIcon> MakeImageList();

}  // namespace windows
