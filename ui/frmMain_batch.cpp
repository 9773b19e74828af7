// The batch tagging command of the main window and its enabling rules.
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/PanelValues.h"
#include "engine/TagBatch.h"
#include "engine/acidize.h"
#include "platform/AppInfo.h"
#include "platform/UiHost.h"
#include "platform/trap.h"
#include "ui/OwnValues.h"
#include "ui/QtUiHost.h"
#include "ui/UpDown.h"
#include "ui/frmMain.h"
#include "ui/frmWorking.h"

namespace ui {

namespace {
constexpr const char* kModule = "main";
// Repainting the progress for every file would cost more than tagging it:
// the window catches up at most once a frame.
constexpr qint64 kRepaintEveryMs = 16;

// The real file behind a path, so that one file listed under two paths (a
// linked folder dropped with its target) is tagged once per batch.
std::optional<std::pair<dev_t, ino_t>> FileIdentity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::make_pair(st.st_dev, st.st_ino);
}

// The message box a file's outcome calls for, as the window always showed it.
void ShowOutcome(platform::UiHost& ui, const engine::Outcome& outcome) {
  if (!outcome.message) return;
  if (outcome.message->critical) {
    ui.MsgBox(outcome.message->text, platform::MsgIcon::Critical, "Error");
  } else {
    ui.MsgBox(outcome.message->text, platform::MsgIcon::None, platform::app::kTitle);
  }
}

// What the list's "Last batch" column says about an outcome.
ListOutcome ForList(const engine::Outcome& outcome) {
  using engine::Result;
  ListOutcome shown;
  shown.reason =
      QString::fromLocal8Bit(outcome.reason.data(), static_cast<qsizetype>(outcome.reason.size()));
  switch (outcome.result) {
    case Result::Appended:
    case Result::Overwritten:
      shown.kind = ListOutcome::Kind::Tagged;
      break;
    case Result::Finished:
      shown.kind = ListOutcome::Kind::Finished;
      break;
    case Result::Skipped:
    case Result::Cancelled:
      shown.kind = ListOutcome::Kind::Skipped;
      break;
    case Result::LeftUntagged:
    case Result::Failed:
      shown.kind = ListOutcome::Kind::Failed;
      break;
  }
  return shown;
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
        hosts_.ui.MsgBox("No files were found in the specified directory.",
                         platform::MsgIcon::Information, platform::app::kTitle);
      } else {
        const engine::PanelValues panel = PanelNow();
        // Each file's own values, when asked for: found in the background,
        // or now, in file order, for a file not analysed yet.
        const std::optional<analysis::AutoChoice> own = OwnChoice();
        engine::clsAcidSettings settings = engine::AcidSettingsFromPanel(panel);
        DialogPrompter prompter(hosts_.ui);
        std::vector<int> rowOf;  // batch index -> its row
        // Each file's outcome in its row and its message box, as soon as it is known.
        engine::TagBatch batch(
            prompter, [&](std::size_t index, const std::string&, const engine::Outcome& outcome) {
              const int row = rowOf[index];
              lvwFilesItems->SetOutcome(row, ForList(outcome));
              if (outcome.Tagged()) lvwFilesItems->Reread(row);
              ShowOutcome(hosts_.ui, outcome);
            });
        int32_t counter = 0;

        // Owned by the main window: always above it, centred on it.
        if (!working_) working_ = std::make_unique<frmWorking>(this);
        QProgressBar* bar = working_->ProgressBar1;
        bar->setMaximum(lvwFilesItems->Count());
        bar->setMinimum(0);
        bar->setValue(0);
        working_->ShowModeless();

        std::map<std::pair<dev_t, ino_t>, int> tagged;  // real file -> its first row
        lvwFilesItems->ClearOutcomes();
        QElapsedTimer sinceRepaint;
        for (int row = 0; row < lvwFilesItems->Count(); ++row) {
          ++counter;
          bar->setValue(counter);
          const std::string path = lvwFilesItems->Key(row).toStdString();
          const auto identity = FileIdentity(path);
          const auto first =
              identity ? tagged.emplace(*identity, row) : std::pair{tagged.end(), true};
          if (first.second) {
            rowOf.push_back(row);
            if (own) {
              const OwnValues* found = &CurrentOwnValues(lvwFilesItems->Key(row), *own);
              if (found->panel) {
                engine::clsAcidSettings itsOwn = engine::AcidSettingsFromPanel(*found->panel);
                batch.Add(path, itsOwn);
              } else {
                // Left untagged with its reason in the list; no message box.
                batch.AddOutcome(path, found->untagged);
              }
            } else {
              batch.Add(path, settings);
            }
          } else {
            lvwFilesItems->SetOutcome(
                row, {ListOutcome::Kind::Skipped,
                      QStringLiteral("The same file as %1, already handled in this batch.")
                          .arg(lvwFilesItems->Text(first.first->second))});
          }
          if (batch.Cancelled()) break;
          if (!sinceRepaint.isValid() || sinceRepaint.elapsed() >= kRepaintEveryMs) {
            hosts_.ui.DoEvents();
            sinceRepaint.start();
          }
        }
        // "Operation completed." means on disk.
        batch.Finish();
        working_->hide();
        hosts_.ui.MsgBox(batch.Cancelled() ? "Operation cancelled." : "Operation completed.",
                         platform::MsgIcon::Information, platform::app::kTitle);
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
  platform::trap::Registered(kModule, "Function ListOK",
                             [&] { ok = !lvwFilesItems->Contains(QByteArray(kPlaceholderKey)); });
  return ok;
}

}  // namespace ui
