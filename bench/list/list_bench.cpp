// SPDX-License-Identifier: GPL-3.0-or-later
// Drops 100,000 WAVE files onto the main window's list, offscreen, and
// reports the time and the memory it takes:
//   1. 100,000 file paths in one drop (the placeholder goes, RefreshForm runs)
//   2. the same drop again: every path is refused as a duplicate
//   3. "C&lear All", then the folder that holds them: the walk's path
//   4. every other row selected and "&Clear"ed: 50,000 of 100,000 rows go
// Each drop returns at once (the paths are looked through on a worker); the
// time until its files are listed and the window's longest pause meanwhile
// are given, and for the first drop also the time until the columns beside
// the names are filled by the background reader.
// Usage: list_bench [COUNT]   (default 100000; goal: under 1 s, under 100 MB)
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "bench/support/EventLoopPauses.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/UiHost.h"
#include "ui/FileList.h"
#include "ui/QtUiHost.h"
#include "ui/frmMain.h"

namespace {

// Resident and peak resident memory of this process, in MiB.
double StatusMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
  }
  return 0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The main window's list view and the entries behind it, found by name.
ui::FileListView* ListView(const ui::frmMain& w) {
  return w.findChild<ui::FileListView*>(QStringLiteral("lvwFiles"));
}
ui::FileListModel* List(const ui::frmMain& w) {
  return qobject_cast<ui::FileListModel*>(ListView(w)->model());
}

// What an X drop hands the window: the text/uri-list bytes, fetched when
// asked for, as Qt's own drop data does. (QMimeData::setData would parse them
// into a list of QUrl objects that a real drop never builds.)
class UriListDrop final : public QMimeData {
 public:
  explicit UriListDrop(QByteArray bytes) : bytes_(std::move(bytes)) {}
  [[nodiscard]] bool hasFormat(const QString& type) const override { return type == kType; }
  [[nodiscard]] QStringList formats() const override { return {kType}; }

 protected:
  [[nodiscard]] QVariant retrieveData(const QString& type, QMetaType) const override {
    return type == kType ? QVariant(bytes_) : QVariant();
  }

 private:
  static inline const QString kType = QStringLiteral("text/uri-list");
  QByteArray bytes_;
};

// The seconds the drop itself takes: what the file manager waits for.
double TimedDrop(ui::frmMain& w, const QMimeData& data) {
  QWidget* target = ListView(w)->viewport();
  const QPointF at(10, 10);
  const auto start = std::chrono::steady_clock::now();
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ui::QtUiHost ui;

  const double atStart = StatusMiB("VmRSS:");
  const auto root = std::filesystem::temp_directory_path() /
                    ("quorvane-list-bench-" + std::to_string(::getpid()));
  // A file manager's drop reaches the window as text/uri-list bytes.
  QByteArray uriList;  // reserved once: regrowing it would leave the heap holed
  uriList.reserve(static_cast<qsizetype>(count) *
                  static_cast<qsizetype>(root.string().size() + 48));
  for (int i = 0; i < count; ++i) {
    const auto folder = root / ("d" + std::to_string(i / 1000));
    if (i % 1000 == 0) std::filesystem::create_directories(folder);
    const auto file = folder / ("loop" + std::to_string(i) + ".wav");
    std::ofstream(file).put('\0');
    uriList += QUrl::fromLocalFile(QString::fromStdString(file.string())).toEncoded();
    uriList += "\r\n";
  }
  UriListDrop files(std::move(uriList));
  UriListDrop folder(QUrl::fromLocalFile(QString::fromStdString(root.string())).toEncoded() +
                     "\r\n");

  platform::SilentPlayer sound;
  platform::NoShell shell;
  ui::frmMain w({ui, sound, shell, {}, [] {}, {}});
  w.Show();
  QCoreApplication::processEvents();
  const double baseline = StatusMiB("VmRSS:");

  auto listing = [&w] { return w.Listing(); };
  auto unread = [&w] { return List(w)->Unread() > 0; };
  const double first = TimedDrop(w, files);
  const bench::Pauses listing1 = bench::RunWhile(listing);
  const int listed = List(w)->Count();
  const bench::Pauses filling = bench::RunWhile(unread);
  const double again = TimedDrop(w, files);
  const bench::Pauses refusing = bench::RunWhile(listing);
  const int listedAgain = List(w)->Count();
  const double afterFiles = StatusMiB("VmRSS:");

  w.findChild<QAction*>(QStringLiteral("mnuFilesDeleteAll"))->trigger();
  const bool cleared = List(w)->Count() == 1;  // the placeholder alone
  const double walk = TimedDrop(w, folder);
  const bench::Pauses walking = bench::RunWhile(listing);
  const int walked = List(w)->Count();
  bench::RunWhile(unread);
  // Every other row selected, then "&Clear": half the list goes at once.
  auto* view = w.findChild<QTreeView*>(QStringLiteral("lvwFiles"));
  QItemSelection everyOther;
  for (int row = 0; row < List(w)->Count(); row += 2) {
    everyOther.select(List(w)->index(row, 0), List(w)->index(row, 0));
  }
  view->selectionModel()->select(everyOther,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const int beforeClear = List(w)->Count();
  const auto clearing = std::chrono::steady_clock::now();
  w.findChild<QAction*>(QStringLiteral("mnuFilesDelete"))->trigger();
  QCoreApplication::processEvents();
  const double cleared2 = Seconds(clearing);
  const int leftAfterClear = List(w)->Count();
  // VmHWM is updated lazily; never report less than a resident size seen.
  const double peak = std::max({StatusMiB("VmHWM:"), StatusMiB("VmRSS:"), afterFiles});

  std::printf("entries                      %d\n", count);
  std::printf("drop of %d files           returns after %.3f s; %d listed after %.3f s more\n",
              count, first, listed, listing1.seconds);
  std::printf("  (longest pause of the window while listing %.0f ms, %.3f s in)\n",
              listing1.longest * 1000, listing1.at);
  std::printf("  columns filled after       %.3f s more (longest pause of the window %.0f ms)\n",
              filling.seconds, filling.longest * 1000);
  std::printf(
      "same drop again (refused)    returns after %.3f s; done %.3f s later, %d listed"
      " (longest pause %.0f ms)\n",
      again, refusing.seconds, listedAgain, refusing.longest * 1000);
  std::printf(
      "drop of their folder (walk)  returns after %.3f s; %d listed after %.3f s more"
      " (longest pause %.0f ms, %.3f s in)\n",
      walk, walked, walking.seconds, walking.longest * 1000, walking.at);
  std::printf("every other row cleared      %.3f s, %d of %d left\n", cleared2, leftAfterClear,
              beforeClear);
  std::printf(
      "memory: at start %.1f MiB; with the window and the drop data %.1f MiB;\n"
      "        after the drops %.1f MiB (list +%.1f MiB); peak %.1f MiB\n",
      atStart, baseline, afterFiles, afterFiles - baseline, peak);

  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  const bool ok = listed == count && listedAgain == count && cleared && walked == count &&
                  leftAfterClear == beforeClear / 2;
  return ok ? 0 : 1;
}
