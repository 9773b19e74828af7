// The batch tagging command of the main window and its enabling rules.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "engine/PanelValues.h"
#include "engine/TagBatch.h"
#include "engine/acidize.h"
#include "platform/UiHost.h"
#include "platform/trap.h"
#include "windows/QtUiHost.h"
#include "windows/UpDown.h"
#include "windows/frmMain.h"
#include "windows/frmWorking.h"

namespace windows {

namespace {
constexpr const char* kModule = "main";

// The message box a file's outcome calls for, as the window always showed it.
void ShowOutcome(const engine::Outcome& outcome) {
  if (!outcome.message) return;
  if (outcome.message->critical) {
    platform::MsgBox(outcome.message->text, platform::MsgIcon::Critical, "Error");
  } else {
    platform::MsgBox(outcome.message->text);
  }
}
}  // namespace

void frmMain::cmdACIDize_Click() {
  platform::trap::Traced(kModule, "Sub cmdACIDize_Click", [&] {
    // Pressing the button moves the focus to it, which commits a box that is
    // being typed in; an access key does not move Qt's focus, so do it here.
    QWidget* focused = QApplication::focusWidget();
    if (focused == txtBeats || focused == txtTempo) {
      const int before = commits_;
      cmdACIDize->setFocus(Qt::OtherFocusReason);
      if (commits_ == before) {
        if (focused == txtBeats) {
          txtBeats_LostFocus();
        } else {
          txtTempo_LostFocus();
        }
      }
    }
    Acidize();
  });
}

void frmMain::Acidize() {
  platform::trap::Registered(kModule, "Sub Acidize", [&] {
    try {
      SetBusy(true);
      RefreshForm();
    } catch (...) {
    }
    try {
      cmdACIDize->setEnabled(false);
      if (lvwFilesItems->Count() == 0) {
        platform::MsgBox("No files were found in the specified directory.",
                         platform::MsgIcon::Information);
      } else {
        engine::PanelValues panel;
        panel.choice = optAcidProp[0]->isChecked() ? 0 : optAcidProp[1]->isChecked() ? 1 : 2;
        if (panel.choice == 1) {
          panel.loopRoot = cboRoot[0]->currentIndex();
          panel.beats = updBeats->Value();
        } else if (panel.choice == 2) {
          panel.tempoTicked = chkTempo->isChecked() ? 1 : 0;
          if (panel.tempoTicked) panel.diskRoot = cboRoot[1]->currentIndex();
          panel.tempoThousandths = updTempo->Value();
        }
        engine::clsAcidSettings settings = engine::AcidSettingsFromPanel(panel);
        DialogPrompter prompter;
        // Each file's message box as soon as its outcome is known.
        engine::TagBatch batch(prompter,
                               [](std::size_t, const std::string&, const engine::Outcome& outcome) {
                                 ShowOutcome(outcome);
                               });
        int32_t counter = 0;

        if (!working_) working_ = std::make_unique<frmWorking>();
        QProgressBar* bar = working_->ProgressBar1;
        bar->setMaximum(lvwFilesItems->Count());
        bar->setMinimum(0);
        bar->setValue(0);
        working_->ShowModeless();

        for (int row = 0; row < lvwFilesItems->Count(); ++row) {
          ++counter;
          bar->setValue(counter);
          bar->repaint();
          const std::string path = QFile::encodeName(lvwFilesItems->At(row).text).toStdString();
          batch.Add(path, settings);
          if (batch.Cancelled()) break;
          platform::Ui().DoEvents();
        }
        // "Operation completed." means on disk.
        batch.Finish();
        working_->hide();
        const bool cancelled = batch.Cancelled();
        platform::MsgBox(cancelled ? "Operation cancelled." : "Operation completed.",
                         platform::MsgIcon::Information);
      }
    } catch (...) {
      // A batch that ends on an unexpected error leaves the window usable.
      if (working_) working_->hide();
      SetBusy(false);
      RefreshForm();
      throw;
    }
    SetBusy(false);
    RefreshForm();
  });
}

bool frmMain::Busy() {
  bool busy = false;
  platform::trap::Traced(kModule, "Property (Get) Busy", [&] { busy = mbbusy; });
  return busy;
}

void frmMain::SetBusy(bool vbusy) {
  platform::trap::Traced(kModule, "Property (Let) Busy", [&] {
    mbbusy = vbusy;
    setEnabled(!vbusy);
  });
}

void frmMain::RefreshForm() {
  platform::trap::Traced(kModule, "Sub RefreshForm",
                         [&] { cmdACIDize->setEnabled(!Busy() && ListOK()); });
}

bool frmMain::ListOK() {
  bool ok = false;
  platform::trap::Registered(kModule, "Function ListOK", [&] {
    ok = !lvwFilesItems->Contains(QString::fromLatin1(kPlaceholderKey));
  });
  return ok;
}

}  // namespace windows
