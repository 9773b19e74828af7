// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileList.h"

#include <sys/stat.h>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

#include "engine/AcidMode.h"
#include "engine/Notes.h"
#include "files/NaturalOrder.h"
#include "ui/HeldTagText.h"
#include "ui/NumberText.h"
#include "ui/UriList.h"

namespace ui {

namespace {

// Keeps the listed files as a table model and shows them in a view that turns mouse, key and drop
// events into signals. Add appends entries, but views see rows below shown_ alone, until Flush
// announces the rest and hands the new files to the FactsReader. Its batches come back through
// TakeFacts, which finds the rows by path, since they may have moved or gone meanwhile. Facts sit
// in the entry itself, while reasons, texts to write and problems are kept by path and so need no
// moving in a sort. Code that moves rows has to rebuild the path index with IndexRows.
constexpr const char* kTitles[FileListModel::kColumnCount] = {
    "Name", "Folder", "Acid tag", "Sampler", "Length", "Format", "To write", "Last batch"};

// Where the file's name starts in its path.
qsizetype NameStart(QByteArrayView path) {
  // Without a slash the name starts at 0; in "Loops/amen.wav" the slash is at 5 and the name
  // starts at 6.
  const qsizetype slash = path.lastIndexOf('/');
  return slash < 0 ? 0 : slash + 1;
}
QString FileNameOf(QByteArrayView path) {
  return QString::fromLocal8Bit(path.sliced(NameStart(path)));
}
// The folder as the path gives it: "." for a bare name, "/" for the root.
QString FolderOf(QByteArrayView path) {
  const qsizetype start = NameStart(path);
  if (start == 0) return QStringLiteral(".");
  if (start == 1) return QStringLiteral("/");
  // Leaves out the slash itself: a start of 6 in "Loops/amen.wav" gives the five bytes of "Loops".
  return QString::fromLocal8Bit(path.first(start - 1));
}

// An entry added without an icon name has icon 0 and counts as a placeholder: it is not read,
// cannot be selected and shows text in the first column alone.
bool IsFileEntry(const FileEntry& entry) {
  return entry.icon != 0;
}

QString Bpm(float tempo) {
  // Rounded to thousandths, so that the tail of a float does not show: 120.1 is held as about
  // 120.0999985, becomes 120100 here and is shown as 120.1.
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
    // A sine that fades out around the middle line. It starts at y = 8 and swings by less than 5.5
    // either way, so the line stays inside the 16 pixels.
    const double y = 8 - 5.5 * std::sin((x - 1) * 0.9) * std::exp(-(x - 1) * 0.08);
    if (x == 1) {
      path.moveTo(x, y);
    } else {
      path.lineTo(x, y);
    }
  }
  p.drawPath(path);
  // The painter has to be finished before the pixmap it draws on is handed to an icon.
  p.end();
  images.insert(QStringLiteral("wave"), QIcon(wave));
  return images;
}

// A row's mark: a white sign in a coloured disc.
QIcon MakeMarkIcon(const QColor& disc, const QString& sign) {
  QPixmap mark(16, 16);
  mark.fill(Qt::transparent);
  QPainter p(&mark);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(disc);
  p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(12);
  p.setFont(font);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, sign);
  p.end();
  return QIcon(mark);
}

// The mark of an unsure row: a question mark in an amber disc.
QIcon MakeUnsureIcon() {
  return MakeMarkIcon(QColor(0xe0, 0x9a, 0x10), QStringLiteral("?"));
}

// The mark of a tag that disagrees with its file: an exclamation mark in a red disc.
QIcon MakeProblemIcon() {
  return MakeMarkIcon(QColor(0xc8, 0x2a, 0x1e), QStringLiteral("!"));
}

// "G#1 (32)": a MIDI note with its octave, middle C being C4.
QString MidiNoteText(uint32_t midi) {
  // The field in the chunk is 32 bits wide and may hold anything, so a value outside the MIDI
  // range is shown as a bare number and never reaches NoteName.
  if (midi > 127) return QStringLiteral("note %1").arg(midi);
  const int note = static_cast<int>(midi);
  const std::string_view name = engine::NoteName(note);
  // The octave is note / 12 - 1: 60 gives 4, 32 gives 1 and notes below 12 give -1.
  return QStringLiteral("%1%2 (%3)")
      .arg(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())))
      .arg(note / 12 - 1)
      .arg(note);
}

}  // namespace

// Answers from the most general case to the most detailed: the file's state, then a missing chunk,
// then a chunk of unexpected size, and the decoded fields last. A chunk of another size is
// described by that size alone, because its fields need not mean anything.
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
  if (facts.acidSize != engine::clsAcidSettings::kBodySize) {
    return QStringLiteral("acid chunk of size %1").arg(facts.acidSize);
  }
  const engine::clsAcidSettings acid = facts.Acid();
  const int32_t mode = acid.Mode();
  QStringList parts;
  const engine::AcidKind kind = engine::KindOf(mode);
  switch (kind) {
    case engine::AcidKind::kOneShot:
      parts << QStringLiteral("One-Shot");
      break;
    case engine::AcidKind::kLoop:
      parts << QStringLiteral("Loop") << BeatsText(acid.LoopBeats());
      break;
    case engine::AcidKind::kDiskBased:
      parts << QStringLiteral("Disk-Based");
      break;
  }
  // The root note is shown when the mode's bit for it is set; without the bit, the number in the
  // field is not meant to be used.
  if (mode & engine::kModeBitRootNote) {
    const std::string_view note = engine::NoteName(acid.MidiBase());
    parts << QString::fromLatin1(note.data(), static_cast<qsizetype>(note.size()));
  }
  // A one-shot is listed without its tempo, whatever number the field holds.
  if (kind != engine::AcidKind::kOneShot) parts << Bpm(acid.Tempo());
  return parts.join(QStringLiteral(", "));
}

// Joins the unity note and the loop: note 60 with one forward loop from 0 to 44099 reads "C4 (60),
// loop 0-44099". Type 0 gets no word of its own, and with several loops only the first one's range
// and type are told.
QString SamplerText(const FileFacts& facts) {
  if (facts.state != FileFacts::State::Read) return {};
  if (!facts.hasSmpl) return QStringLiteral("none");
  QString loop;
  if (facts.smplLoops == 0) {
    loop = QStringLiteral("no loop");
  } else {
    const QString range = QStringLiteral("%1-%2").arg(facts.smplLoopStart).arg(facts.smplLoopEnd);
    loop = facts.smplLoops == 1
               ? QStringLiteral("loop %1").arg(range)
               : QStringLiteral("%1 loops, first %2").arg(facts.smplLoops).arg(range);
    if (facts.smplLoopType == 1) loop += QStringLiteral(" alternating");
    if (facts.smplLoopType == 2) loop += QStringLiteral(" backward");
    if (facts.smplLoopType > 2) loop += QStringLiteral(" of type %1").arg(facts.smplLoopType);
  }
  return MidiNoteText(facts.smplUnityNote) + QStringLiteral(", ") + loop;
}

QString LengthText(const FileFacts& facts) {
  // An unread or unreadable file and one without a frame count both end up negative and show an
  // empty cell, while a file of no frames shows "0:00" and its thousandths.
  const double seconds = facts.state == FileFacts::State::Read ? facts.Seconds() : -1;
  if (seconds < 0) return {};
  // Rounded to whole milliseconds before it is split, so that a carry reaches the minutes: 59.9996
  // seconds become 60000 and show as one minute, not as 0:60.
  const auto millis = static_cast<long long>(std::llround(seconds * 1000.0));
  return QStringLiteral("%1:%2%3%4")
      .arg(millis / 60000)
      .arg(millis / 1000 % 60, 2, 10, QLatin1Char('0'))
      .arg(number::UserDecimalSeparator())
      .arg(millis % 1000, 3, 10, QLatin1Char('0'));
}

QString FormatText(const FileFacts& facts) {
  if (facts.state != FileFacts::State::Read || !facts.hasFormat) return {};
  // Divided as a double to keep the fraction: 44100 shows as 44.1 kHz and 48000 as 48 kHz.
  const QString rate =
      number::GeneralNumber(facts.sampleRate / 1000.0, number::UserDecimalSeparator());
  const QString channels = facts.channels == 1 ? QStringLiteral("mono")
                           : facts.channels == 2
                               ? QStringLiteral("stereo")
                               : QStringLiteral("%1 channels").arg(facts.channels);
  return QStringLiteral("%1 kHz, %2-bit, %3").arg(rate).arg(facts.bitsPerSample).arg(channels);
}

// Joins the outcome's word and its reason, so a failure with the reason "disk full" reads "failed:
// disk full". Without an outcome the cell stays empty, even if a reason is given.
QString OutcomeText(const ListOutcome& outcome) {
  QString text;
  switch (outcome.kind) {
    case ListOutcome::Kind::None:
      return {};
    case ListOutcome::Kind::Tagged:
      text = QStringLiteral("tagged");
      break;
    case ListOutcome::Kind::Finished:
      text = QStringLiteral("finished");
      break;
    case ListOutcome::Kind::Skipped:
      text = QStringLiteral("skipped");
      break;
    case ListOutcome::Kind::Failed:
      text = QStringLiteral("failed");
      break;
    case ListOutcome::Kind::Removed:
      text = QStringLiteral("removed");
      break;
  }
  // The reason is read in the row itself: no box per file says it.
  if (!outcome.reason.isEmpty()) text += QStringLiteral(": ") + outcome.reason;
  return text;
}

FileListModel::FileListModel(QObject* parent)
    : QAbstractTableModel(parent),
      paths_(std::make_shared<PathStore>()),
      images_(MakeImageList()),
      unsureIcon_(MakeUnsureIcon()),
      problemIcon_(MakeProblemIcon()),
      reader_(new FactsReader(this)) {
  // The reader is a child of this model and delivers on the thread that owns it, so TakeFacts can
  // change the entries without a lock.
  connect(reader_, &FactsReader::Read, this, &FileListModel::TakeFacts);
}

// Device and inode number together name the file itself, not its path. stat follows symbolic
// links, so a link and its target get the same id. A path that cannot be looked up has none.
std::optional<FileId> IdOf(const QByteArray& path) {
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) return std::nullopt;
  return FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// Appends one entry and returns false for a duplicate, either of the path or of the file behind
// it. Both checks come before the path is put in the store, so a refused entry leaves no bytes
// there. The new row stays unannounced while the model is deferred.
bool FileListModel::Add(const QByteArray& key, const QString& text, const QString& icon,
                        std::optional<FileId> id) {
  if (Contains(key)) return false;
  // Catches the same file reached by a second path, such as a hard link. Without an id there is
  // nothing to compare, and the path check alone decides.
  if (id && !ids_.insert(*id).second) return false;
  FileEntry entry{paths_->Add(key),     {}, ListOutcome::Kind::None, 0, 0, id.has_value(),
                  id.value_or(FileId{})};
  pathBytes_ += key.size();
  if (!icon.isEmpty()) {
    qsizetype name = iconNames_.indexOf(icon);
    if (name < 0) {
      name = iconNames_.size();
      iconNames_.append(icon);
    }
    // Stored one higher than its place in iconNames_, since 0 means no icon: the first name
    // becomes 1. A byte has room for 255 names.
    entry.icon = static_cast<uint8_t>(name + 1);
  }
  if (!text.isEmpty()) texts_.insert(key, text);
  entries_.push_back(std::move(entry));
  // Has to follow the push_back, because the index reads the key of the new row back from
  // entries_.
  keys_.Insert(Count() - 1, [this](int row) { return KeyOf(row); });
  if (IsFileEntry(entries_.back())) ++unread_;
  if (!deferred_) Flush();
  return true;
}

// Takes the number of entries to come, not the total, and makes room in both the entries and the
// path index ahead of a large addition.
void FileListModel::Reserve(int more) {
  if (more <= 0) return;
  const size_t wanted = entries_.size() + static_cast<size_t>(more);
  if (wanted > entries_.capacity()) entries_.reserve(wanted);
  keys_.Reserve(wanted, [this](int row) { return KeyOf(row); });
}

// A file entry's text is its path, whatever text Add was given; the table of texts serves the
// placeholder.
QString FileListModel::Text(int row) const {
  const FileEntry& entry = At(row);
  return IsFileEntry(entry) ? QString::fromLocal8Bit(entry.key) : texts_.value(Key(row));
}

QString FileListModel::Icon(int row) const {
  const int icon = At(row).icon;
  return icon == 0 ? QString() : iconNames_.at(icon - 1);
}

// Drops what is kept by path outside the entry. A table added to the model later needs a line here
// and one in Clear, or a path that is listed again would show old values.
void FileListModel::Forget(const QByteArray& key) {
  texts_.remove(key);
  reasons_.remove(key);
  toWrite_.remove(key);
  unsureWhy_.remove(key);
  problems_.remove(key);
}

// Between true and false, added entries pile up unseen; switching back announces them as one
// block, so adding 1000 files costs the views one insertion.
void FileListModel::SetDeferred(bool deferred) {
  deferred_ = deferred;
  if (!deferred_) Flush();
}

// Announced entries are also handed to the reader, in one go.
void FileListModel::Flush() {
  if (shown_ == Count()) return;
  std::vector<QByteArrayView> toRead;
  toRead.reserve(static_cast<size_t>(Count() - shown_));
  for (int row = shown_; row < Count(); ++row) {
    if (IsFileEntry(At(row))) toRead.push_back(At(row).key);
  }
  beginInsertRows({}, shown_, Count() - 1);
  // shown_ is what rowCount returns, so it has to change between the begin and end calls, when the
  // view expects the new number of rows.
  shown_ = Count();
  endInsertRows();
  // The views are handed over together with their store, which keeps the bytes alive even if
  // paths_ is replaced before they are read. An empty list, as with a placeholder alone, is
  // ignored by Enqueue.
  reader_->Enqueue(paths_, std::move(toRead));
}

// Callers take a negative result to mean that the path is not listed.
int FileListModel::RowOf(const QByteArray& key) const {
  return keys_.Find(key, [this](int row) { return KeyOf(row); });
}

// Removed paths leave their bytes in the store; once they are more than
// the listed ones, the listed ones move to a new store.
void FileListModel::CompactPaths() {
  const auto held = static_cast<qsizetype>(paths_->Bytes());
  // Small waste is left alone. With 40000 listed bytes the limit is 65536: a store of 100000
  // wastes 60000 and stays, one of 110000 wastes 70000 and is replaced.
  if (held - pathBytes_ <= std::max<qsizetype>(pathBytes_, 1 << 16)) return;
  auto fresh = std::make_shared<PathStore>();
  // Copies out of the old store, which paths_ must still hold during the loop. Chunks queued in
  // the reader keep the old store themselves, so their views stay valid after the switch.
  for (FileEntry& entry : entries_) entry.key = fresh->Add(entry.key);
  paths_ = std::move(fresh);
}

// After rows went or moved.
void FileListModel::IndexRows() {
  keys_.Rebuild(Count(), [this](int row) { return KeyOf(row); });
}

bool FileListModel::Remove(const QByteArray& key) {
  const int row = RowOf(key);
  if (row < 0) return false;
  RemoveRows({row});
  return true;
}

// One pass over the rows, whatever was chosen: removing them one by one
// moved the rows behind each, and the views redid their layout each time.
void FileListModel::RemoveRows(QList<int> rows) {
  // Announces waiting entries first, so that shown_ equals Count() and the arithmetic below holds
  // for any row.
  Flush();
  std::sort(rows.begin(), rows.end());
  // A row given twice would be taken off the counters twice, so duplicates go; they are neighbours
  // after the sort.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [this](int row) { return row < 0 || row >= Count(); }),
             rows.end());
  if (rows.isEmpty()) return;
  // A few runs of neighbouring rows are announced as such; many at once
  // reset the views, which then lay the list out once.
  qsizetype runs = 1;
  // A run starts wherever a row does not follow its neighbour: 2, 3, 4, 9 make two runs.
  for (qsizetype i = 1; i < rows.size(); ++i) runs += rows[i] != rows[i - 1] + 1 ? 1 : 0;
  const bool reset = runs > 16;
  if (reset) beginResetModel();
  // Takes a row off the counters and side tables. It has to run while the entry is still in its
  // place, since the path and the id are read from it.
  auto forget = [this](int row) {
    const FileEntry& entry = At(row);
    if (IsFileEntry(entry) && entry.facts.state == FileFacts::State::Unread) --unread_;
    Forget(Key(row));
    if (entry.hasId) ids_.erase(entry.id);
    pathBytes_ -= entry.key.size();
  };
  if (reset) {
    // Marks the rows to go and then closes the gaps in one pass, keeping the order of the rest, so
    // the cost does not grow with the number of runs.
    std::vector<bool> gone(entries_.size(), false);
    for (int row : rows) {
      forget(row);
      gone[static_cast<size_t>(row)] = true;
    }
    size_t kept = 0;
    for (size_t row = 0; row < entries_.size(); ++row) {
      if (!gone[row]) entries_[kept++] = std::move(entries_[row]);
    }
    entries_.resize(kept);
    shown_ = Count();
  } else {
    // From the last run to the first, so the earlier rows keep their numbers.
    for (qsizetype end = rows.size(); end > 0;) {
      // Walks back to the start of the run: with 2, 3, 4, 9 the first round removes row 9 alone
      // and the second rows 2 to 4.
      qsizetype begin = end - 1;
      while (begin > 0 && rows[begin - 1] == rows[begin] - 1) --begin;
      const int first = rows[begin];
      const int last = rows[end - 1];
      beginRemoveRows({}, first, last);
      for (int row = first; row <= last; ++row) forget(row);
      entries_.erase(entries_.begin() + first, entries_.begin() + last + 1);
      // Lowered before endRemoveRows, as the view may ask for the row count from there.
      shown_ -= last - first + 1;
      endRemoveRows();
      end = begin;
    }
  }
  // Comes before the index is rebuilt, because compacting gives the entries new keys to read.
  CompactPaths();
  IndexRows();
  if (reset) endResetModel();
}

// Empties the list but leaves the columns in place. The reader forgets its queue and raises its
// generation, so a batch still on its way is dropped and does not reach TakeFacts.
void FileListModel::Clear() {
  beginResetModel();
  reader_->Forget();
  entries_.clear();
  entries_.shrink_to_fit();
  // A new store instead of an emptied one: the reader may still hold the old one for the views it
  // was given.
  paths_ = std::make_shared<PathStore>();
  pathBytes_ = 0;
  keys_.Clear();
  ids_.clear();
  texts_.clear();
  reasons_.clear();
  toWrite_.clear();
  unsureWhy_.clear();
  problems_.clear();
  shown_ = 0;
  unread_ = 0;
  endResetModel();
}

// Until this is called the model reports no columns and no titles. It is meant to be called once,
// as a second call would announce the same columns again.
void FileListModel::AddColumns() {
  beginInsertColumns({}, 0, kColumnCount - 1);
  hasColumns_ = true;
  endInsertColumns();
}

// unread_ falls when an entry leaves the Unread state, and not again when newer facts replace
// older ones.
void FileListModel::SetFacts(FileEntry& entry, const FileFacts& facts) {
  if (entry.facts.state == FileFacts::State::Unread && facts.state != FileFacts::State::Unread) {
    --unread_;
  }
  entry.facts = facts;
}

void FileListModel::TakeFacts(const QList<ReadFacts>& results) {
  // Starts as an empty range, so a batch whose files have all been removed leaves first above last
  // and sends no signal.
  int first = Count();
  int last = -1;
  for (const ReadFacts& result : results) {
    const int row = RowOf(result.path);
    if (row < 0) continue;  // removed meanwhile
    SetFacts(entries_[static_cast<size_t>(row)], result.facts);
    if (result.problems.isEmpty()) {
      problems_.remove(result.path);
    } else {
      problems_.insert(result.path, result.problems);
    }
    first = std::min(first, row);
    last = std::max(last, row);
  }
  // Entries not announced yet have taken their facts too, but views must not hear of rows they do
  // not know. One signal covers the whole span: results for rows 3 and 900 report 3 to 900.
  last = std::min(last, shown_ - 1);
  if (first <= last) emit dataChanged(index(first, kAcid), index(last, kFormat));
}

void FileListModel::Reread(int row) {
  FileEntry& entry = entries_[static_cast<size_t>(row)];
  if (!IsFileEntry(entry)) return;
  // An entry still waiting for its first read is already counted, so it must not be counted a
  // second time.
  if (entry.facts.state != FileFacts::State::Unread) ++unread_;
  entry.facts = {};
  problems_.remove(Key(row));
  reader_->Enqueue(paths_, {entry.key});
}

QString FileListModel::Problems(int row) const {
  return problems_.value(Key(row));
}

// The kind goes into the entry and the reason into a table by path, so rows without a reason take
// no room there. An empty reason also removes the one from an earlier outcome.
void FileListModel::SetOutcome(int row, ListOutcome outcome) {
  FileEntry& entry = entries_[static_cast<size_t>(row)];
  entry.outcome = outcome.kind;
  if (outcome.reason.isEmpty()) {
    reasons_.remove(Key(row));
  } else {
    reasons_.insert(Key(row), std::move(outcome.reason));
  }
  if (row < shown_) emit dataChanged(index(row, kOutcome), index(row, kOutcome));
}

void FileListModel::ClearOutcomes() {
  for (FileEntry& entry : entries_) entry.outcome = ListOutcome::Kind::None;
  reasons_.clear();
  if (shown_ > 0) emit dataChanged(index(0, kOutcome), index(shown_ - 1, kOutcome));
}

// Takes a path instead of a row, since rows may have moved since the text was worked out; a path
// no longer listed is ignored. The two marks are packed into the bits of review, which sort and
// data test separately.
void FileListModel::SetToWrite(const QByteArray& key, const QString& text,
                               const ToWriteMark& mark) {
  const int row = RowOf(key);
  if (row < 0) return;
  toWrite_.insert(key, text);
  entries_[static_cast<size_t>(row)].review =
      static_cast<uint8_t>((mark.unsure ? kUnsure : 0) | (mark.edited ? kEdited : 0));
  if (mark.why.isEmpty()) {
    // A value that is no longer unsure must not keep the explanation of the one before it.
    unsureWhy_.remove(key);
  } else {
    unsureWhy_.insert(key, mark.why);
  }
  if (row < shown_) emit dataChanged(index(row, kToWrite), index(row, kToWrite));
}

bool FileListModel::Unsure(int row) const {
  return (At(row).review & kUnsure) != 0;
}

void FileListModel::ClearToWrite() {
  for (FileEntry& entry : entries_) entry.review = 0;
  toWrite_.clear();
  unsureWhy_.clear();
  if (shown_ > 0) emit dataChanged(index(0, kToWrite), index(shown_ - 1, kToWrite));
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a row has no children, and entries waiting for Flush are not counted.
  return parent.isValid() ? 0 : shown_;
}

int FileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !hasColumns_ ? 0 : kColumnCount;
}

// Answers in narrowing order: the key for any column, then the name column, then the folder, and
// the remaining columns by role. Rows not yet announced give nothing. The texts are made on
// request from the stored facts, so new facts need a dataChanged signal and no more.
QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_) return {};
  const FileEntry& entry = At(index.row());
  if (role == kKeyRole) return Key(index.row());
  if (index.column() == kName) {
    switch (role) {
      case Qt::DisplayRole:
        return IsFileEntry(entry) ? FileNameOf(entry.key) : Text(index.row());
      case Qt::ToolTipRole:
        return Text(index.row());
      case Qt::DecorationRole:
        return IsFileEntry(entry) ? QVariant(images_.value(Icon(index.row()))) : QVariant();
      default:
        return {};
    }
  }
  // From here on the entry is a file; a placeholder leaves its other columns empty.
  if (!IsFileEntry(entry)) return {};
  if (index.column() == kFolder) {
    if (role == Qt::DisplayRole) return FolderOf(entry.key);
    if (role == Qt::ToolTipRole) return Text(index.row());
    return {};
  }
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case kAcid:
        return AcidText(entry.facts);
      case kSampler:
        return SamplerText(entry.facts);
      case kLength:
        return LengthText(entry.facts);
      case kFormat:
        return FormatText(entry.facts);
      case kToWrite:
        return toWrite_.value(Key(index.row()));
      case kOutcome:
        return OutcomeText({entry.outcome, reasons_.value(Key(index.row()))});
      default:
        return {};
    }
  }
  // Applies to unsure values alone. For the others the tooltip comes from the shared case further
  // down, and there is no mark.
  if (index.column() == kToWrite && (entry.review & kUnsure)) {
    // Marked so that it stands out, with what is unsure in the tooltip.
    if (role == Qt::DecorationRole) return unsureIcon_;
    if (role == Qt::ToolTipRole) {
      return QStringLiteral("%1\n%2").arg(toWrite_.value(Key(index.row())),
                                          unsureWhy_.value(Key(index.row())));
    }
  }
  if (index.column() == kAcid && (role == Qt::DecorationRole || role == Qt::ToolTipRole)) {
    // A tag that disagrees with its file is marked, with the reasons in the tooltip.
    const QString problems = problems_.value(Key(index.row()));
    // Ends the lookup for both roles, so an acid tag without problems has neither mark nor
    // tooltip.
    if (problems.isEmpty()) return {};
    if (role == Qt::DecorationRole) return problemIcon_;
    return QStringLiteral("Disagrees with the file:\n") + problems;
  }
  if (role == Qt::ToolTipRole && (index.column() == kOutcome || index.column() == kToWrite)) {
    // For an outcome the tooltip holds the reason without the word before it, and for a value to
    // write the cell's text.
    const QString tip = (index.column() == kOutcome ? reasons_ : toWrite_).value(Key(index.row()));
    if (!tip.isEmpty()) return tip;
  }
  if (role == Qt::TextAlignmentRole && index.column() == kLength) {
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Titles are withheld until the columns exist, matching columnCount.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < kColumnCount && hasColumns_) {
    return QString::fromLatin1(kTitles[section]);
  }
  return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  // An invalid index stands for the space outside the rows, where files can still be dropped.
  if (!index.isValid() || index.row() >= shown_) return Qt::ItemIsDropEnabled;
  // Only files can be selected: the placeholder is no file to preview.
  if (!IsFileEntry(At(index.row()))) return Qt::ItemIsEnabled;
  // What will be written can be set by hand.
  if (index.column() == kToWrite)
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void FileListModel::sort(int column, Qt::SortOrder order) {
  // A column outside the table, such as the -1 Qt uses for no sorting, leaves the order as it is.
  if (column < 0 || column >= kColumnCount) return;
  // All entries have to be announced before the move, or waiting ones could be sorted in among
  // rows the views already know.
  Flush();
  // Four numbers compared from left to right, with zeros where a column needs fewer. Columns
  // sorted by path never get here.
  auto key = [column](const FileEntry& e) {
    const FileFacts& f = e.facts;
    switch (column) {
      case kAcid:
        // The tens hold the state and the units the tag, so unread files (0) come before read ones
        // without a tag (10), with a tag (11), files that are not WAVE (20) and unreadable ones
        // (30). Among tagged files the kind decides, then beats, then tempo.
        return std::tuple<double, double, double, double>(
            static_cast<double>(f.state) * 10 + (f.hasAcid ? 1 : 0),
            f.hasAcid ? static_cast<int>(engine::KindOf(f.acidMode)) : -1,
            f.hasAcid ? f.acidBeats : 0, f.hasAcid ? static_cast<double>(f.acidTempo) : 0);
      case kSampler:
        return std::tuple<double, double, double, double>(
            static_cast<double>(f.state) * 10 + (f.hasSmpl ? 1 : 0),
            f.hasSmpl ? f.smplUnityNote : 0, f.hasSmpl ? f.smplLoops : 0,
            f.hasSmpl ? f.smplLoopEnd : 0);
      case kLength:
        // An unknown length is -1 and so sorts before a file of no length.
        return std::tuple<double, double, double, double>(f.Seconds(), 0, 0, 0);
      case kFormat:
        return std::tuple<double, double, double, double>(f.sampleRate, f.bitsPerSample, f.channels,
                                                          0);
      case kOutcome:
        return std::tuple<double, double, double, double>(static_cast<double>(e.outcome), 0, 0, 0);
      case kToWrite:
        // Unsure values first, then those set by hand: the ones to look at.
        return std::tuple<double, double, double, double>((e.review & kUnsure) ? 0 : 1,
                                                          (e.review & kEdited) ? 0 : 1, 0, 0);
      default:
        return std::tuple<double, double, double, double>(0, 0, 0, 0);
    }
  };
  auto byName = [](const FileEntry& a, const FileEntry& b) {
    return files::NaturalLess(std::string_view(a.key.constData(), a.key.size()),
                              std::string_view(b.key.constData(), b.key.size()));
  };
  auto less = [&](const FileEntry& a, const FileEntry& b) {
    // Compares whole paths, so that files of the same folder are ordered by what follows it.
    if (column == kFolder) return byName(a, b);
    if (column == kName) {
      const QByteArrayView na = a.key.sliced(NameStart(a.key));
      const QByteArrayView nb = b.key.sliced(NameStart(b.key));
      // Equal names, as in "A/kick.wav" and "B/kick.wav", fall through to the comparison of whole
      // paths.
      if (na != nb) {
        return files::NaturalLess(std::string_view(na.constData(), na.size()),
                                  std::string_view(nb.constData(), nb.size()));
      }
    }
    if (column == kName) return byName(a, b);
    const auto ka = key(a);
    const auto kb = key(b);
    // The path settles ties, so files with equal values do not depend on the order they had
    // before.
    return ka != kb ? ka < kb : byName(a, b);
  };
  // Row numbers are sorted instead of the entries, which stay put until the views are warned.
  // Afterwards perm[i] is the old row that belongs at place i.
  std::vector<int> perm(entries_.size());
  std::iota(perm.begin(), perm.end(), 0);
  std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
    const FileEntry& ea = At(a);
    const FileEntry& eb = At(b);
    // Descending order swaps the arguments. Negating the result would call two equal entries less
    // than each other, which the sort does not allow.
    return order == Qt::AscendingOrder ? less(ea, eb) : less(eb, ea);
  });

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The inverse of perm, leading from an old row to its new one: perm 2, 0, 1 gives newRow 1, 2,
  // 0.
  std::vector<int> newRow(perm.size());
  for (size_t i = 0; i < perm.size(); ++i)
    newRow[static_cast<size_t>(perm[i])] = static_cast<int>(i);
  std::vector<FileEntry> sorted;
  sorted.reserve(entries_.size());
  for (int from : perm) sorted.push_back(std::move(entries_[static_cast<size_t>(from)]));
  entries_.swap(sorted);
  // These indexes still carry the old row numbers, though the entries have moved already. Mapping
  // them through newRow makes the selection and the current row follow their files.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before) {
    after.append(index(newRow[static_cast<size_t>(i.row())], i.column()));
  }
  changePersistentIndexList(before, after);
  // Done before the views are told, so a slot that answers layoutChanged finds the right rows by
  // path.
  IndexRows();
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Sets up the tree view as a flat list that accepts drops but starts no drags. Uniform heights
// spare it measuring each row, which matters with very long lists.
FileListView::FileListView(QWidget* parent) : QTreeView(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The model marks one column as editable, yet no click or key opens an editor by itself; editing
  // has to be started from code.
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
  return data && data->hasFormat(QStringLiteral("text/uri-list"));
}
}  // namespace

// Entering and moving over the list answer alike: only local files are taken.
void FileListView::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);
}

void FileListView::dragMoveEvent(QDragMoveEvent* event) {
  if (HasLocalFiles(event->mimeData())) {
    // Set to copy whatever the source proposes, so that it does not take the drop for a move and
    // delete its files.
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
  // The data belongs to the drag and is valid during this call, so a receiver has to take what it
  // needs before returning.
  emit OLEDragDrop(event->mimeData());
}

void FileListView::mousePressEvent(QMouseEvent* event) {
  // The right button only offers the pop-up menu; it does not change the
  // selection, so the menu acts on what the user had selected.
  if (event->button() != Qt::RightButton) QTreeView::mousePressEvent(event);
  // Sent after the base class has handled the press, so receivers see the selection a left click
  // has just made.
  emit MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
  // The base class never saw the right button go down, so its release is kept from it as well.
  if (event->button() != Qt::RightButton) QTreeView::mouseReleaseEvent(event);
}

void FileListView::keyPressEvent(QKeyEvent* event) {
  // The modifiers must be Shift and nothing else; with Ctrl added, the key goes to the base class.
  const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (event->key() == Qt::Key_Menu || shiftF10) {
    event->accept();
    emit MenuKey();
    return;
  }
  // Delete with a modifier is not taken as a wish to remove rows and is passed on.
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    event->accept();
    emit DeleteKey();
    return;
  }
  QTreeView::keyPressEvent(event);
}

// The mouse's menu comes with the press (MouseDown); only the keyboard's is
// taken here.
void FileListView::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() == QContextMenuEvent::Keyboard) {
    event->accept();
    emit MenuKey();
    return;
  }
  event->ignore();
}

}  // namespace ui
