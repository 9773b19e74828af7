// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file list: a model of keyed entries (found through a hash index, so refusing a
// duplicate costs the same for the 100,000th entry as for the first) and the
// list view that takes drops and reports mouse presses.
//
// A file entry's key is its path as bytes, exactly as it came from the drop
// or the walk; only the display decodes it. Beside the name the list shows
// what each file holds (read in the background) and what the last batch did
// with it.

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QTreeView>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "ui/FactsReader.h"
#include "ui/FileFacts.h"
#include "ui/KeyIndex.h"
#include "ui/PathStore.h"

class QMimeData;

namespace ui {

// What the last batch did with a file.
struct ListOutcome {
  enum class Kind : uint8_t { None, Tagged, Finished, Skipped, Failed, Removed };
  Kind kind = Kind::None;
  QString reason;  // why it was skipped or failed
};

// The real file behind a path: one file reached by two paths is one row.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};
struct FileIdHash {
  size_t operator()(const FileId& id) const noexcept {
    return std::hash<uint64_t>()(id.inode * 0x9E3779B97F4A7C15ULL ^ id.device);
  }
};
// The file `path` names (following links); nothing when it cannot be looked at.
[[nodiscard]] std::optional<FileId> IdOf(const QByteArray& path);

// One row, kept small: a drop may list 100,000 files. The name shown is
// decoded from the key when it is drawn; the few texts only some rows carry
// (the placeholder's, a failure's reason, what will be written) are kept
// beside the rows, by key.
struct FileEntry {
  QByteArrayView key;  // the path's bytes, in the model's store; "dummy" for the placeholder
  FileFacts facts;
  ListOutcome::Kind outcome = ListOutcome::Kind::None;
  uint8_t icon = 0;    // 1 + index into the model's icon names; 0 for none
  uint8_t review = 0;  // kUnsure, kEdited: how sure what will be written is
  bool hasId = false;
  FileId id;
};

// How sure the values to be written to a file are.
struct ToWriteMark {
  bool unsure = false;  // a guess the analysis was not sure of
  bool edited = false;  // set by hand
  QString why;          // what is unsure, and what else would fit
};

class FileListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column {
    kName,
    kFolder,
    kAcid,
    kSampler,
    kLength,
    kFormat,
    kToWrite,
    kOutcome,
    kColumnCount
  };
  // Each column as wide as what it usually shows, in twips; the last one
  // takes what is left.
  static constexpr int kColumnTwips[kColumnCount] = {2400, 3000, 2700, 2300, 900, 2300, 3300, 2400};
  static constexpr int kKeyRole = Qt::UserRole + 1;
  // FileEntry::review.
  static constexpr uint8_t kUnsure = 1;
  static constexpr uint8_t kEdited = 2;

  explicit FileListModel(QObject* parent = nullptr);

  // Adds an entry at the end; false (nothing added) when `key` is listed,
  // or the file `id` names is, under whatever path. An entry with an icon
  // is a file: its headers are queued for reading.
  bool Add(const QByteArray& key, const QString& text, const QString& icon,
           std::optional<FileId> id = std::nullopt);
  // Makes room for `more` entries at once, so that a large drop does not
  // copy the rows again and again as they grow.
  void Reserve(int more);
  // Removes the entry with `key`; false when there is none.
  bool Remove(const QByteArray& key);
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

  [[nodiscard]] bool Contains(const QByteArray& key) const { return RowOf(key) >= 0; }
  // The row of the entry with `key`; -1 when there is none.
  [[nodiscard]] int Row(const QByteArray& key) const { return RowOf(key); }
  [[nodiscard]] int Count() const { return static_cast<int>(entries_.size()); }
  [[nodiscard]] const FileEntry& At(int row) const { return entries_[static_cast<size_t>(row)]; }
  // The entry's key (its path's bytes), as a copy of its own.
  [[nodiscard]] QByteArray Key(int row) const { return At(row).key.toByteArray(); }
  // The text shown for the entry: the placeholder's, or the decoded path.
  [[nodiscard]] QString Text(int row) const;
  // The entry's key into the image list; empty for none.
  [[nodiscard]] QString Icon(int row) const;
  // An entry with an icon is a file; the placeholder has none.
  [[nodiscard]] bool IsFile(int row) const { return At(row).icon != 0; }

  // The columns; there are none until they are added.
  void AddColumns();
  [[nodiscard]] bool HasColumn() const { return hasColumns_; }

  // What the last batch did with the entry at `row`.
  void SetOutcome(int row, ListOutcome outcome);
  // Forgets every entry's last outcome (a new batch starts).
  void ClearOutcomes();
  // What will be written to the file listed as `key` (nothing when it is not listed).
  void SetToWrite(const QByteArray& key, const QString& text, const ToWriteMark& mark = {});
  // Whether the values to be written to the entry at `row` are unsure.
  [[nodiscard]] bool Unsure(int row) const;
  // Forgets what would be written to every file.
  void ClearToWrite();
  // Reads the headers of the entry at `row` again (after it was tagged).
  void Reread(int row);
  // Files whose headers are not read yet.
  [[nodiscard]] int Unread() const { return unread_; }
  // What the audit finds wrong with the tags of the entry at `row`, one
  // per line; empty when nothing is (or it is not read yet).
  [[nodiscard]] QString Problems(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Reorders the entries themselves: the batch follows the order shown.
  void sort(int column, Qt::SortOrder order) override;

 private:
  void TakeFacts(const QList<ReadFacts>& results);
  [[nodiscard]] int RowOf(const QByteArray& key) const;
  [[nodiscard]] QByteArrayView KeyOf(int row) const { return At(row).key; }
  void IndexRows();
  void CompactPaths();
  void SetFacts(FileEntry& entry, const FileFacts& facts);
  void Forget(const QByteArray& key);

  std::vector<FileEntry> entries_;
  std::shared_ptr<PathStore> paths_;            // the keys' bytes
  qsizetype pathBytes_ = 0;                     // of the listed keys
  KeyIndex keys_;                               // key -> row
  std::unordered_set<FileId, FileIdHash> ids_;  // the real files listed
  QStringList iconNames_;
  QHash<QByteArray, QString> texts_;      // the placeholder's text
  QHash<QByteArray, QString> reasons_;    // why the last batch skipped or failed a file
  QHash<QByteArray, QString> toWrite_;    // each file's own values, when asked for
  QHash<QByteArray, QString> unsureWhy_;  // and what of them is unsure
  QHash<QByteArray, QString> problems_;   // tags that disagree with their file
  int shown_ = 0;                         // entries announced to the views
  bool deferred_ = false;
  bool hasColumns_ = false;
  int unread_ = 0;
  QHash<QString, QIcon> images_;  // what the entries' icons name
  QIcon unsureIcon_;
  QIcon problemIcon_;
  FactsReader* reader_;
};

class FileListView : public QTreeView {
  Q_OBJECT

 public:
  explicit FileListView(QWidget* parent = nullptr);

 signals:
  // Local files and folders dropped onto the list (text/uri-list).
  void OLEDragDrop(const QMimeData* dropped);
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
  // The Menu key or Shift+F10: the list's menu, from the keyboard.
  void MenuKey();
  // Delete: the selected entries go.
  void DeleteKey();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
};

// Texts of the columns beside the name.
[[nodiscard]] QString AcidText(const FileFacts& facts);
[[nodiscard]] QString SamplerText(const FileFacts& facts);
[[nodiscard]] QString LengthText(const FileFacts& facts);
[[nodiscard]] QString FormatText(const FileFacts& facts);
[[nodiscard]] QString OutcomeText(const ListOutcome& outcome);

}  // namespace ui
