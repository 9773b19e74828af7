// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the program for people who want to look at it: the splash
// window, the main window at start-up, with a small library listed, after
// a batch and while each file's own values are reviewed, the progress window
// and the confirmation dialog. Run by tools/screenshot under a virtual X
// display.
//   quorvane_screenshot OUTPUT_FOLDER
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "WindowTestSupport.h"
#include "analysis/SyntheticAudio.h"
#include "support/TempDir.h"
#include "ui/QtUiHost.h"
#include "ui/UpDown.h"
#include "ui/frmConfirmReadOnly.h"
#include "ui/frmSplash.h"
#include "ui/frmWorking.h"

namespace {

bool Save(QWidget& widget, const QString& folder, const QString& name) {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  const QString path = QDir(folder).filePath(name);
  const bool ok = widget.grab().save(path);
  std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
  QDir().mkpath(folder);
  bool ok = true;

  // A small sample library: some files tagged already, one broken export.
  testing_support::TempDir samples;
  struct Sample {
    const char* name;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    double seconds;
    int32_t mode;  // 0: no acid chunk
    int32_t beats;
    float tempo;
  };
  const Sample library[] = {
      {"Drums/kick-punchy.wav", 1, 44100, 16, 0.42, 1, 4, 120},
      {"Drums/snare-tight.wav", 1, 44100, 16, 0.31, 0, 0, 0},
      {"Loops/amen-break-136bpm.wav", 2, 44100, 16, 16 * 60 / 136.0, 20, 16, 136},
      {"Loops/funk-guitar-2bars.WAV", 2, 48000, 24, 4.8, 0, 0, 0},
      {"Loops/shaker-2.wav", 2, 44100, 16, 2.0, 0, 0, 0},
      {"Loops/shaker-10.wav", 2, 44100, 16, 2.0, 0, 0, 0},
      {"Pads/warm-pad-C.wav", 2, 48000, 24, 6.0, 0, 0, 0},
  };
  for (const Sample& s : library) {
    const uint32_t frame = s.channels * s.bits / 8u;
    auto wave = fixtures::Wave()
                    .Fmt(s.channels, s.rate, s.bits)
                    .Data(static_cast<uint32_t>(s.seconds * s.rate) * frame, 0);
    if (s.mode != 0) {
      fixtures::Bytes body(24, 0);
      body[0] = static_cast<uint8_t>(s.mode);
      body[12] = static_cast<uint8_t>(s.beats);
      std::memcpy(&body[20], &s.tempo, 4);
      wave.Chunk("acid", body);
    }
    samples.Write(s.name, wave.Get());
  }
  samples.Write("Loops/broken-export.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
  QStringList dropped;
  dropped << QString::fromStdString(samples / "Drums") << QString::fromStdString(samples / "Loops")
          << QString::fromStdString(samples / "Pads/warm-pad-C.wav");

  {
    ui::frmSplash::Seams seams;
    seams.showMainWindow = [] {};  // the main window is pictured below
    ui::frmSplash splash(seams);
    splash.Show();
    ok &= Save(splash, folder, "splash.png");
  }

  window_tests::TestHosts hosts(testing_support::RecordUi());
  ui::frmMain w(hosts.Get());
  const window_tests::MainWindowControls c(w);
  w.Show();
  ok &= Save(w, folder, "main-window-start.png");

  // Grown so that every column shows.
  w.resize(w.width() + 380, w.height() + 40);
  window_tests::Drop(w, dropped);
  auto untilRead = [&] {
    while (c.lvwFilesItems->Unread() > 0)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  untilRead();
  c.optAcidProp[1]->setChecked(true);
  c.updBeats->SetValue(8);
  c.cboRoot[0]->setCurrentIndex(1);
  // A row clicked, as the user selects a file to preview.
  const QRect row = c.lvwFiles->visualRect(c.lvwFilesItems->index(3, 0));
  QTest::mouseClick(c.lvwFiles->viewport(), Qt::LeftButton, {},
                    QPoint(row.left() + 30, row.center().y()));
  ok &= Save(w, folder, "main-window.png");

  // After a batch: what became of each file, and the tags read again.
  c.cmdACIDize->click();
  untilRead();
  c.lvwFiles->selectionModel()->select(c.lvwFilesItems->index(3, 0), QItemSelectionModel::Select);
  ok &= Save(w, folder, "main-window-batch.png");

  {
    // Each file's own values, heard from loops of real sound, before they
    // are written: the unsure rows brought to the top, one selected to show
    // its beat grid.
    testing_support::TempDir loops;
    constexpr int kRate = 44100;
    synthetic::WriteWave(loops / "House_Beat_124bpm.wav", synthetic::DrumLoop(124, 2, 0, kRate, 1),
                         2);
    synthetic::WriteWave(loops / "Trap_Drums_140.wav", synthetic::TrapLoop(140, 2, kRate, 2), 2);
    synthetic::WriteWave(loops / "halftime-groove.wav", synthetic::HalfTimeLoop(150, 2, kRate, 3),
                         2);
    synthetic::WriteWave(loops / "boom-bap-dry.wav", synthetic::SwungDryLoop(88, 2, 0.1, kRate, 4),
                         2);
    synthetic::WriteWave(loops / "bass-eighths.wav", synthetic::EighthNoteLine(96, 2, kRate), 2);
    synthetic::WriteWave(loops / "pad-swell.wav",
                         synthetic::SwellingChords(170, 4, 4, false, kRate), 2);
    synthetic::WriteWave(loops / "clicks-even.wav", synthetic::NotesOnTheBeat(172, 16, kRate), 2);
    synthetic::WriteWave(loops / "pluck C4.wav", synthetic::HeldNote(60, 1.2, 1, kRate), 2);
    ui::frmMain review(hosts.Get());
    const window_tests::MainWindowControls r(review);
    review.Show();
    review.resize(w.size());
    window_tests::Drop(review, {QString::fromStdString(loops.Path())});
    while (r.lvwFilesItems->Unread() > 0)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    r.optAcidProp[1]->setChecked(true);
    r.chkOwn[0]->setChecked(true);
    auto analysed = [&] {
      for (int entry = 0; entry < r.lvwFilesItems->rowCount(); ++entry) {
        if (r.lvwFilesItems->index(entry, ui::FileListModel::kToWrite).data().toString().isEmpty())
          return false;
      }
      return r.lblAnalysis->text().isEmpty();
    };
    for (int i = 0; i < 3000 && !analysed(); ++i) QTest::qWait(20);
    // Sorted by what would be written: the unsure rows first.
    QHeaderView* header = r.lvwFiles->header();
    const int toWrite = ui::FileListModel::kToWrite;
    header->resizeSection(toWrite, header->sectionSize(toWrite) * 2);
    const int x = header->sectionViewportPosition(toWrite) + header->sectionSize(toWrite) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    const QRect first = r.lvwFiles->visualRect(r.lvwFilesItems->index(0, 0));
    QTest::mouseClick(r.lvwFiles->viewport(), Qt::LeftButton, {},
                      QPoint(first.left() + 30, first.center().y()));
    ok &= Save(review, folder, "main-window-review.png");
  }

  ui::frmWorking working;
  working.ProgressBar1->setRange(0, 5);
  working.ProgressBar1->setValue(2);
  working.ShowModeless();
  ok &= Save(working, folder, "progress-window.png");
  working.hide();

  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<ui::frmConfirmReadOnly*>(QApplication::activeModalWidget());
    if (!dialog) {
      ok = false;
      return;
    }
    ok &= Save(*dialog, folder, "confirm-dialog.png");
    dialog->cmdConfirm[2]->click();
  });
  const std::string file = samples / "Loops/amen-break-136bpm.wav";
  ui::QtUiHost qtUi;
  (void)qtUi.Confirm("Confirm Acidizing",
                     "Are you sure you want to Acidize the read-only file '" + file + "'?");
  return ok ? 0 : 1;
}
