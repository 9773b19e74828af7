// SPDX-License-Identifier: GPL-3.0-or-later
// The main window while it analyses a folder of drum loops for their own
// beats and root ("O&wn beats and root" ticked), offscreen: the time from
// the drop until every file's values are shown, and the window's longest
// pause meanwhile (a 1 ms timer that could not tick). A row is selected as
// the values come in, so the waveform below the list is drawn too.
// Usage: window_analysis_bench [FILES]   (default 200; goal: no pause over 50 ms)
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/EventLoopPauses.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "tests/analysis/SyntheticAudio.h"
#include "ui/FileList.h"
#include "ui/QtUiHost.h"
#include "ui/frmMain.h"

namespace {

namespace fs = std::filesystem;

// Loops of 1, 2 and 4 bars at tempos from 80 to 175 BPM, as a sample pack has.
void Fill(const fs::path& folder, int files) {
  fs::create_directories(folder);
  for (int i = 0; i < files; ++i) {
    const double bpm = 80 + (i * 7) % 96;
    const int bars = 1 << (i % 3);
    synthetic::WriteWave((folder / ("loop_n" + std::to_string(i) + ".wav")).string(),
                         synthetic::DrumLoop(bpm, bars, i % 4, 44100, 1u + i), 2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 200;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  const fs::path root =
      fs::temp_directory_path() / ("quorvane-analysis-window-bench-" + std::to_string(::getpid()));
  Fill(root, files);

  ui::QtUiHost ui;
  platform::SilentPlayer sound;
  platform::NoShell shell;
  ui::frmMain w({ui, sound, shell, {}, [] {}, {}});
  w.Show();
  QCoreApplication::processEvents();
  w.findChild<QRadioButton*>(QStringLiteral("optAcidProp(1)"))->click();
  w.findChild<QCheckBox*>(QStringLiteral("chkOwn(0)"))->click();
  const auto* status = w.findChild<QLabel*>(QStringLiteral("lblAnalysis"));
  auto* view = w.findChild<ui::FileListView*>(QStringLiteral("lvwFiles"));
  const auto* list = qobject_cast<ui::FileListModel*>(view->model());

  // Now and then the next row is selected, as a user looking through them does.
  QTimer browse;
  int selected = 0;
  QObject::connect(&browse, &QTimer::timeout, [&] {
    if (list->Count() < 2) return;
    selected = (selected + 1) % list->Count();
    view->selectionModel()->select(list->index(selected, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  });
  browse.start(100);

  w.OpenPaths({QByteArray::fromStdString(root.string())});
  const bench::Pauses pauses =
      bench::RunWhile([&] { return w.Listing() || !status->text().isEmpty(); });
  browse.stop();

  int valued = 0;  // rows that show what will be written
  for (int row = 0; row < list->Count(); ++row) {
    valued += list->index(row, ui::FileListModel::kToWrite).data().toString().isEmpty() ? 0 : 1;
  }
  std::printf("files %d (%d with their values shown), platform %s\n", files, valued,
              qPrintable(QGuiApplication::platformName()));
  std::printf("analysed in      %.3f s (%.1f ms a file)\n", pauses.seconds,
              pauses.seconds * 1000 / files);
  std::printf("longest pause    %.0f ms, %.3f s after the drop (goal: at most 50 ms)\n",
              pauses.longest * 1000, pauses.at);
  fs::remove_all(root);
  return list->Count() == files && valued == files ? 0 : 1;
}
