// Pictures of the program for people who want to look at it: the splash
// window, the main window at start-up and with a few files listed, the
// progress window and the confirmation dialog. Run by tools/screenshot under a virtual X display.
//   quorvane_screenshot OUTPUT_FOLDER
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>

#include "WindowTestSupport.h"
#include "engine/acidize.h"
#include "support/TempDir.h"
#include "windows/QtUiHost.h"
#include "windows/UpDown.h"
#include "windows/frmConfirmReadOnly.h"
#include "windows/frmSplash.h"
#include "windows/frmWorking.h"

namespace {

// Builds the program's windows one after another, fills them with sample content and saves a
// picture of each as a PNG in the output folder. Save lets pending events run, grabs the widget
// and prints the outcome, and main gathers these results into its exit code. The sample files are
// written first, as both the drop on the main window and the text of the dialog refer to them.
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
  windows::InstallQtUiHost();
  // Results are gathered with &=, which still runs its right side after a failure, so one bad
  // picture does not stop the ones after it.
  bool ok = true;

  testing_support::TempDir samples;
  QStringList dropped;
  for (const char* name :
       {"Drums/kick-punchy.wav", "Drums/snare-tight.wav", "Loops/amen-break-136bpm.wav",
        "Loops/funk-guitar-8bars.WAV", "Pads/warm-pad-C.wav"}) {
    samples.Write(name, window_tests::Wave());
  }
  dropped << QString::fromStdString(samples / "Drums") << QString::fromStdString(samples / "Loops")
          << QString::fromStdString(samples / "Pads/warm-pad-C.wav");

  {
    windows::frmSplash::Seams seams;
    seams.showMainWindow = [] {};  // the main window is pictured below
    windows::frmSplash splash(seams);
    splash.Show();
    ok &= Save(splash, folder, "splash.png");
  }

  window_tests::TestHosts hosts(testing_support::RecordUi());
  windows::frmMain w(hosts.Get());
  w.Show();
  ok &= Save(w, folder, "main-window-start.png");

  window_tests::Drop(w, dropped);
  w.optAcidProp[1]->setChecked(true);
  w.updBeats->SetValue(8);
  w.cboRoot[0]->setCurrentIndex(1);
  const QModelIndex row = w.lvwFilesItems->index(2, 0);
  // Selecting from code sends no mouse click, so the click handler is called by hand afterwards,
  // with the selection already in place.
  w.lvwFiles->selectionModel()->select(row, QItemSelectionModel::Select);
  w.lvwFiles_ItemClick(row);
  ok &= Save(w, folder, "main-window.png");

  windows::frmWorking working;
  working.ProgressBar1->setRange(0, 5);
  working.ProgressBar1->setValue(2);
  working.ShowModeless();
  ok &= Save(working, folder, "progress-window.png");
  working.hide();

  // Queued before the question is asked, since the asking call waits for an answer: the timer
  // fires in the dialog's own event loop, finds it as the active modal widget, pictures it and
  // clicks a button to end it.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<windows::frmConfirmReadOnly*>(QApplication::activeModalWidget());
    if (!dialog) {
      ok = false;
      return;
    }
    ok &= Save(*dialog, folder, "confirm-dialog.png");
    dialog->cmdConfirm[2]->click();
  });
  const std::string file = samples / "Loops/amen-break-136bpm.wav";
  windows::DialogPrompter prompter;
  (void)engine::GetConfirmReadOnly(
      prompter, "Confirm Acidizing",
      "Are you sure you want to Acidize the read-only file '" + file + "'?");
  return ok ? 0 : 1;
}
