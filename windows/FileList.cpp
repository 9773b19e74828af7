/*
 * Keeps the files by key, works out the text of their cells and provides the tree view that
 * accepts drops. An added entry first sits in entries_ and keys_; Flush announces it to the views
 * and queues its key with reader_, whose results come back through TakeFacts. shown_ is the border
 * between announced and pending rows, and change signals stay below it. Removing and sorting flush
 * first and leave the row numbers in keys_ stale until RowOf rebuilds them. The view does not add
 * dropped files itself: it emits signals for its user to act on.
 */
#include "windows/FileList.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

#include "engine/Notes.h"
#include "files/NaturalOrder.h"
#include "windows/NumberText.h"
#include "windows/UriList.h"

namespace windows {

namespace {

// headerData indexes this by section, so the order has to match the model's column constants.
constexpr const char* kTitles[FileListModel::kColumnCount] = {"Name",   "Acid tag", "Length",
                                                              "Format", "To write", "Last batch"};

// An entry with an icon is a file; one without is a placeholder, which is not read, not counted in
// unread_ and not selectable.
bool IsFile(const FileEntry& entry) {
  return !entry.icon.isEmpty();
}

// Mode bits: 1 one-shot, 2 root note set, 8 disk-based. A disk-based track
// may carry the one-shot bit too, so that bit is looked at last.
int KindOrder(int32_t mode) {
  // Mode 9 (8 and 1) gives 2, disk-based; mode 1 gives 0, one-shot; mode 2 gives 1, a loop. The
  // result is both the case AcidText chooses and the rank sort uses.
  return (mode & 8) ? 2 : (mode & 1) ? 0 : 1;
}

QString Bpm(float tempo) {
  // Rounded to thousandths first, so that float noise does not reach the text: 119.99999 becomes
  // 120000 thousandths, then 120.
  const double thousandths = std::nearbyint(static_cast<double>(tempo) * 1000.0);
  return number::GeneralNumber(thousandths / 1000.0, number::UserDecimalSeparator()) +
         QStringLiteral(" bpm");
}

// The 16 x 16 image a file entry shows beside its name: "wave".
QHash<QString, QIcon> MakeImageList() {
  QHash<QString, QIcon> images;
  QPixmap wave(16, 16);
  wave.fill(Qt::transparent);
  QPainter p(&wave);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x1f, 0x5f, 0xa8), 1.4));
  QPainterPath path;
  for (int x = 1; x <= 15; ++x) {
    // A sine around the middle line y = 8 that fades to the right: x = 1 gives 8, x = 3 about 3.4.
    // The swing is at most 5.5, so the curve stays between 2.5 and 13.5, inside the image.
    const double y = 8 - 5.5 * std::sin((x - 1) * 0.9) * std::exp(-(x - 1) * 0.08);
    if (x == 1) {
      path.moveTo(x, y);
    } else {
      path.lineTo(x, y);
    }
  }
  p.drawPath(path);
  // The painter has to let go of the pixmap before the icon takes a copy of it.
  p.end();
  images.insert(QStringLiteral("wave"), QIcon(wave));
  return images;
}

}  // namespace

QString AcidText(const FileFacts& facts) {
  switch (facts.state) {
    case FileFacts::State::Unread:
      return {};
    case FileFacts::State::Unreadable:
      return QStringLiteral("cannot be read");
    case FileFacts::State::NotWave:
      return QStringLiteral("not a WAVE file");
    case FileFacts::State::Read:
      break;
  }
  if (!facts.hasAcid) return QStringLiteral("none");
  // The other fields are used only when the chunk has the expected size; otherwise the cell tells
  // the size found.
  if (facts.acidSize != engine::clsAcidSettings::kBodySize) {
    return QStringLiteral("acid chunk of size %1").arg(facts.acidSize);
  }
  const engine::clsAcidSettings& acid = facts.acid;
  const int32_t mode = acid.Mode();
  QStringList parts;
  switch (KindOrder(mode)) {
    case 0:
      parts << QStringLiteral("One-Shot");
      break;
    case 1:
      parts << QStringLiteral("Loop") << QStringLiteral("%1 beats").arg(acid.LoopBeats());
      break;
    default:
      parts << QStringLiteral("Disk-Based");
      break;
  }
  if (mode & 2) {
    const std::string_view note = engine::NoteName(acid.MidiBase());
    // The length is passed along because a string_view need not end in a null character.
    parts << QString::fromLatin1(note.data(), static_cast<qsizetype>(note.size()));
  }
  // A one-shot shows neither beats nor tempo; a disk-based track shows its tempo but no beats.
  if (KindOrder(mode) != 0) parts << Bpm(acid.Tempo());
  return parts.join(QStringLiteral(", "));
}

QString LengthText(const FileFacts& facts) {
  // -1 stands for an unknown length, as a negative result of Seconds does; both leave the cell
  // empty.
  const double seconds = facts.state == FileFacts::State::Read ? facts.Seconds() : -1;
  if (seconds < 0) return {};
  // Rounding to whole milliseconds before splitting carries over properly: 59.9996 s becomes 60000
  // ms and shows as 1:00.000, not as 0:59 with 1000 thousandths. 83.4567 s shows as 1:23.457, with
  // the user's decimal separator.
  const auto millis = static_cast<long long>(std::llround(seconds * 1000.0));
  return QStringLiteral("%1:%2%3%4")
      .arg(millis / 60000)
      .arg(millis / 1000 % 60, 2, 10, QLatin1Char('0'))
      .arg(number::UserDecimalSeparator())
      .arg(millis % 1000, 3, 10, QLatin1Char('0'));
}

QString FormatText(const FileFacts& facts) {
  if (facts.state != FileFacts::State::Read || !facts.hasFormat) return {};
  // 44100 becomes 44.1, or 44,1 where the user's separator is a comma.
  const QString rate =
      number::GeneralNumber(facts.sampleRate / 1000.0, number::UserDecimalSeparator());
  const QString channels = facts.channels == 1 ? QStringLiteral("mono")
                           : facts.channels == 2
                               ? QStringLiteral("stereo")
                               : QStringLiteral("%1 channels").arg(facts.channels);
  return QStringLiteral("%1 kHz, %2-bit, %3").arg(rate).arg(facts.bitsPerSample).arg(channels);
}

QString OutcomeText(const ListOutcome& outcome) {
  switch (outcome.kind) {
    case ListOutcome::Kind::None:
      return {};
    case ListOutcome::Kind::Tagged:
      return QStringLiteral("tagged");
    case ListOutcome::Kind::Finished:
      return QStringLiteral("finished");
    case ListOutcome::Kind::Skipped:
      return QStringLiteral("skipped");
    case ListOutcome::Kind::Failed:
      return QStringLiteral("failed");
  }
  // Reached only by a value outside the enumeration; with no default above, a compiler can warn
  // about a new kind that is not handled.
  return {};
}

FileListModel::FileListModel(QObject* parent)
    : QAbstractTableModel(parent), images_(MakeImageList()), reader_(new FactsReader(this)) {
  // The reader is a child of the model and is destroyed with it; its results enter the list only
  // through TakeFacts.
  connect(reader_, &FactsReader::Read, this, &FileListModel::TakeFacts);
}

bool FileListModel::Add(const QByteArray& key, const QString& text, const QString& icon) {
  if (keys_.contains(key)) return false;
  entries_.push_back({key, text, icon, {}, {}, {}});
  // The entry is already in entries_, so its row is Count() - 1. This holds even while other rows
  // in keys_ are stale.
  keys_.insert(key, Count() - 1);
  if (IsFile(entries_.back())) ++unread_;
  if (!deferred_) Flush();
  return true;
}

QString FileListModel::Text(int row) const {
  const FileEntry& entry = At(row);
  // The key holds the path as bytes and stays the identity of the file; the decoded string is for
  // display.
  return IsFile(entry) ? QString::fromLocal8Bit(entry.key) : entry.text;
}

void FileListModel::SetDeferred(bool deferred) {
  deferred_ = deferred;
  if (!deferred_) Flush();
}

// Announced entries are also handed to the reader, in one go.
void FileListModel::Flush() {
  // Nothing is pending; going on would announce a range whose end lies before its start.
  if (shown_ == Count()) return;
  QList<QByteArray> toRead;
  toRead.reserve(Count() - shown_);
  for (int row = shown_; row < Count(); ++row) {
    if (IsFile(At(row))) toRead.append(At(row).key);
  }
  // With 100 rows shown and 250 held, rows 100 to 249 are announced. shown_ changes between the
  // two calls because rowCount returns it, and views expect the new count once endInsertRows has
  // run.
  beginInsertRows({}, shown_, Count() - 1);
  shown_ = Count();
  endInsertRows();
  reader_->Enqueue(toRead);
}

// Gives the row of a key, or -1. After a removal or a sort the first call renumbers the whole
// hash, so a run of changes costs one pass instead of one for each change.
int FileListModel::RowOf(const QByteArray& key) {
  if (!rowsValid_) {
    for (int row = 0; row < Count(); ++row) keys_[At(row).key] = row;
    rowsValid_ = true;
  }
  return keys_.value(key, -1);
}

bool FileListModel::Remove(const QByteArray& key) {
  const int row = RowOf(key);
  if (row < 0) return false;
  RemoveRows({row});
  return true;
}

void FileListModel::RemoveRows(QList<int> rows) {
  // With everything announced, shown_ equals Count(), so each removal below can lower both by one.
  Flush();
  // From the highest row down, so that a removal does not shift the rows still to come: {2, 5, 2}
  // becomes 5, 2. Duplicates have to go, or a second 2 would remove the entry that moved up.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (int row : rows) {
    if (row < 0 || row >= Count()) continue;
    beginRemoveRows({}, row, row);
    const FileEntry& entry = At(row);
    if (IsFile(entry) && entry.facts.state == FileFacts::State::Unread) --unread_;
    // The key is taken out before the erase, since `entry` refers into entries_ and would then be
    // another entry or none.
    keys_.remove(entry.key);
    entries_.erase(entries_.begin() + row);
    --shown_;
    endRemoveRows();
  }
  rowsValid_ = false;
}

void FileListModel::Clear() {
  beginResetModel();
  reader_->Forget();
  entries_.clear();
  keys_.clear();
  // An empty hash has no stale rows, and Add fills it with correct ones.
  rowsValid_ = true;
  shown_ = 0;
  unread_ = 0;
  endResetModel();
}

void FileListModel::AddColumns() {
  // Until this runs, columnCount is 0 and headerData gives nothing. It is meant to run once, as
  // the insertion starts from no columns.
  beginInsertColumns({}, 0, kColumnCount - 1);
  hasColumns_ = true;
  endInsertColumns();
}

void FileListModel::SetFacts(FileEntry& entry, const FileFacts& facts) {
  // Only the step from Unread to another state lowers unread_, so a second result for the same
  // file does not count twice.
  if (entry.facts.state == FileFacts::State::Unread && facts.state != FileFacts::State::Unread) {
    --unread_;
  }
  entry.facts = facts;
}

void FileListModel::TakeFacts(const QList<ReadFacts>& results) {
  // An empty range to start with: if no result finds its row, first stays above last and nothing
  // is emitted.
  int first = Count();
  int last = -1;
  for (const ReadFacts& result : results) {
    const int row = RowOf(result.path);
    if (row < 0) continue;  // removed meanwhile
    SetFacts(entries_[static_cast<size_t>(row)], result.facts);
    first = std::min(first, row);
    last = std::max(last, row);
  }
  // Pending rows take their facts too but must not be named to the views: with 10 rows shown, a
  // change of rows 3 to 12 is announced as 3 to 9. One signal covers the span, including unchanged
  // rows between.
  last = std::min(last, shown_ - 1);
  if (first <= last) emit dataChanged(index(first, kAcid), index(last, kFormat));
}

void FileListModel::Reread(int row) {
  FileEntry& entry = entries_[static_cast<size_t>(row)];
  if (!IsFile(entry)) return;
  // A file still unread is already in the count.
  if (entry.facts.state != FileFacts::State::Unread) ++unread_;
  // Puts the entry back to Unread without a signal; TakeFacts announces the new facts when they
  // arrive.
  entry.facts = {};
  reader_->Enqueue({entry.key});
}

void FileListModel::SetOutcome(int row, ListOutcome outcome) {
  entries_[static_cast<size_t>(row)].outcome = std::move(outcome);
  if (row < shown_) emit dataChanged(index(row, kOutcome), index(row, kOutcome));
}

void FileListModel::ClearOutcomes() {
  for (FileEntry& entry : entries_) entry.outcome = {};
  if (shown_ > 0) emit dataChanged(index(0, kOutcome), index(shown_ - 1, kOutcome));
}

void FileListModel::SetToWrite(const QByteArray& key, const QString& text) {
  const int row = RowOf(key);
  if (row < 0) return;
  entries_[static_cast<size_t>(row)].toWrite = text;
  if (row < shown_) emit dataChanged(index(row, kToWrite), index(row, kToWrite));
}

void FileListModel::ClearToWrite() {
  for (FileEntry& entry : entries_) entry.toWrite.clear();
  if (shown_ > 0) emit dataChanged(index(0, kToWrite), index(shown_ - 1, kToWrite));
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells have no children; the tree view thus sees a flat table.
  return parent.isValid() ? 0 : shown_;
}

int FileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !hasColumns_ ? 0 : kColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_) return {};
  const FileEntry& entry = At(index.row());
  // Answered before the column is looked at, so an index in any column leads to the key.
  if (role == kKeyRole) return entry.key;
  if (index.column() == kName) {
    switch (role) {
      case Qt::DisplayRole:
      case Qt::ToolTipRole:
        return Text(index.row());
      case Qt::DecorationRole:
        return entry.icon.isEmpty() ? QVariant() : QVariant(images_.value(entry.icon));
      default:
        return {};
    }
  }
  // A placeholder has text in the name column only.
  if (!IsFile(entry)) return {};
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case kAcid:
        return AcidText(entry.facts);
      case kLength:
        return LengthText(entry.facts);
      case kFormat:
        return FormatText(entry.facts);
      case kToWrite:
        return entry.toWrite;
      case kOutcome:
        return OutcomeText(entry.outcome);
      default:
        return {};
    }
  }
  if (role == Qt::ToolTipRole && index.column() == kOutcome && !entry.outcome.reason.isEmpty()) {
    return entry.outcome.reason;
  }
  if (role == Qt::ToolTipRole && index.column() == kToWrite && !entry.toWrite.isEmpty()) {
    return entry.toWrite;
  }
  if (role == Qt::TextAlignmentRole && index.column() == kLength) {
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < kColumnCount && hasColumns_) {
    return QString::fromLatin1(kTitles[section]);
  }
  return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  // The empty area below the rows has an invalid index and counts as a place to drop on.
  if (!index.isValid() || index.row() >= shown_) return Qt::ItemIsDropEnabled;
  // Only files can be selected: the placeholder is no file to preview.
  if (!IsFile(At(index.row()))) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void FileListModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kColumnCount) return;
  // Pending entries have no rows in the views yet; announcing them first lets the permutation
  // cover the whole list.
  Flush();
  auto key = [column](const FileEntry& e) {
    const FileFacts& f = e.facts;
    switch (column) {
      case kAcid:
        // State first, then whether there is a tag: unread is 0, a WAVE file without a tag 10,
        // with one 11, not a WAVE file 20, unreadable 30. Tagged files then go by kind, beats and
        // tempo.
        return std::tuple<double, double, double, double>(
            static_cast<double>(f.state) * 10 + (f.hasAcid ? 1 : 0),
            f.hasAcid ? KindOrder(f.acid.Mode()) : -1, f.hasAcid ? f.acid.LoopBeats() : 0,
            f.hasAcid ? static_cast<double>(f.acid.Tempo()) : 0);
      case kLength:
        return std::tuple<double, double, double, double>(f.Seconds(), 0, 0, 0);
      case kFormat:
        return std::tuple<double, double, double, double>(f.sampleRate, f.bitsPerSample, f.channels,
                                                          0);
      case kOutcome:
        return std::tuple<double, double, double, double>(static_cast<double>(e.outcome.kind), 0, 0,
                                                          0);
      default:
        // A column without a key of its own, such as the text to write, makes all keys equal and
        // so sorts by name.
        return std::tuple<double, double, double, double>(0, 0, 0, 0);
    }
  };
  auto byName = [](const FileEntry& a, const FileEntry& b) {
    return files::NaturalLess(std::string_view(a.key.constData(), a.key.size()),
                              std::string_view(b.key.constData(), b.key.size()));
  };
  auto less = [&](const FileEntry& a, const FileEntry& b) {
    if (column == kName) return byName(a, b);
    const auto ka = key(a);
    const auto kb = key(b);
    return ka != kb ? ka < kb : byName(a, b);
  };
  std::vector<int> perm(entries_.size());
  std::iota(perm.begin(), perm.end(), 0);
  std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
    const FileEntry& ea = At(a);
    const FileEntry& eb = At(b);
    // Descending swaps the arguments instead of negating the result, which would call equal
    // entries less than each other and break the strict order std::stable_sort needs.
    return order == Qt::AscendingOrder ? less(ea, eb) : less(eb, ea);
  });

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newRow(perm.size());
  for (size_t i = 0; i < perm.size(); ++i)
    newRow[static_cast<size_t>(perm[i])] = static_cast<int>(i);
  std::vector<FileEntry> sorted;
  sorted.reserve(entries_.size());
  for (int from : perm) sorted.push_back(std::move(entries_[static_cast<size_t>(from)]));
  entries_.swap(sorted);
  // Fetched after layoutAboutToBeChanged, as views may create persistent indexes in answer to it.
  // Moving them keeps the selection and the current item on the same files.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before) {
    after.append(index(newRow[static_cast<size_t>(i.row())], i.column()));
  }
  changePersistentIndexList(before, after);
  rowsValid_ = false;
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

FileListView::FileListView(QWidget* parent) : QTreeView(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Lets the view take one row's height for all instead of measuring each, which matters in a long
  // list.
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
// A cheap look, made on every move of a drag: the drop itself decodes the
// list and takes only local files from it.
bool HasLocalFiles(const QMimeData* data) {
  // Tests the format alone, so a list of web addresses passes here as well.
  return data && data->hasFormat(QStringLiteral("text/uri-list"));
}
}  // namespace

// Entering and moving over the list answer alike: only local files are taken.
void FileListView::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);
}

void FileListView::dragMoveEvent(QDragMoveEvent* event) {
  if (HasLocalFiles(event->mimeData())) {
    // Copy is set explicitly, so that the source of the drag is not told that its files were
    // moved. The base class is not called, so the items' drop flags do not decide.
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
  // The data belongs to the drag, so a receiver has to take what it needs before it returns.
  emit OLEDragDrop(event->mimeData());
}

void FileListView::mousePressEvent(QMouseEvent* event) {
  // The right button only offers the pop-up menu; it does not change the
  // selection, so the menu acts on what the user had selected.
  if (event->button() != Qt::RightButton) QTreeView::mousePressEvent(event);
  // Sent after the base class has handled the press, so for the other buttons a receiver sees the
  // new selection.
  emit MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
  // The base class did not see the right button's press, so it is spared the release as well.
  if (event->button() != Qt::RightButton) QTreeView::mouseReleaseEvent(event);
}

}  // namespace windows
