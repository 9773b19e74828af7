// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <string>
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

// What a batch did, counted as the command line counts it; the files it
// could not tag are named with their reasons.
struct BatchCounts {
  bool removing = false;  // the batch takes tags off
  int tagged = 0;
  int finished = 0;
  int skipped = 0;
  int failed = 0;
  std::string failures;

  void Count(const ListOutcome& shown, const QString& path) {
    switch (shown.kind) {
      case ListOutcome::Kind::Tagged:
      case ListOutcome::Kind::Removed:
        ++tagged;
        break;
      case ListOutcome::Kind::Finished:
        ++finished;
        break;
      case ListOutcome::Kind::Skipped:
        ++skipped;
        break;
      case ListOutcome::Kind::Failed:
        ++failed;
        failures += (path + QStringLiteral(": ") + shown.reason + QLatin1Char('\n')).toStdString();
        break;
      case ListOutcome::Kind::None:
        break;
    }
  }
  [[nodiscard]] std::string Summary(bool cancelled) const {
    return std::string(cancelled ? "Operation cancelled. " : "Operation completed. ") +
           std::to_string(tagged) + (removing ? " removed, " : " tagged, ") +
           std::to_string(finished) + " finished, " + std::to_string(skipped) + " skipped, " +
           std::to_string(failed) + " failed.";
  }
  [[nodiscard]] std::string Details() const {
    if (failures.empty()) return {};
    return (removing ? "Not changed:\n" : "Not tagged:\n") + failures;
  }
};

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
    if (lvwFilesItems->Count() == 0) {
      try {
        SetBusy(true);
        RefreshForm();
      } catch (...) {
      }
      cmdACIDize->setEnabled(false);
      try {
        hosts_.ui.MsgBox("No files were found in the specified directory.",
                         platform::MsgIcon::Information, platform::app::kTitle);
      } catch (...) {
        SetBusy(false);
        RefreshForm();
        throw;
      }
      SetBusy(false);
      RefreshForm();
      return;
    }
    const engine::PanelValues panel = PanelNow();
    // Each file's own values, when asked for: found in the background,
    // or now, in file order, for a file not analysed yet.
    const std::optional<analysis::AutoChoice> own = OwnChoice();
    const engine::clsAcidSettings settings = engine::AcidSettingsFromPanel(panel);
    const bool smpl = chkSmpl->isChecked();
    const engine::SmplRequest panelSmpl{smpl, std::nullopt};
    QList<int> rows;
    for (int row = 0; row < lvwFilesItems->Count(); ++row) rows.append(row);
    RunBatch(rows, false, [&](engine::TagBatch& batch, int row, const std::string& path) {
      if (!own) {
        engine::clsAcidSettings record = settings;
        batch.Add(path, record, &panelSmpl);
        return;
      }
      const QByteArray key = lvwFilesItems->Key(row);
      // Stopped while the file was still being analysed: it is not tagged.
      if (!AwaitOwnValues(key)) return;
      const OwnValues& found = CurrentOwnValues(key, *own);
      if (!found.panel) {
        // Left untagged with its reason in the list; no message box.
        batch.AddOutcome(path, found.untagged);
        return;
      }
      engine::clsAcidSettings itsOwn = engine::AcidSettingsFromPanel(*found.panel);
      // The root the sound gave keeps its octave in the sampler chunk.
      const engine::SmplRequest itsSmpl{smpl, found.RootMidi()};
      batch.Add(path, itsOwn, &itsSmpl);
    });
  });
  // Closing was asked for during the batch: now that every file is whole.
  if (std::exchange(closeAfterBatch_, false)) close();
}

void frmMain::mnuFilesStrip_Click() {
  platform::trap::Traced(kModule, "Sub mnuFilesStrip_Click", [&] {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty() || Busy()) return;
    // The sampler chunk goes too when the panel writes it.
    const engine::StripRequest request{chkSmpl->isChecked()};
    RunBatch(rows, true, [&](engine::TagBatch& batch, int, const std::string& path) {
      batch.Strip(path, request);
    });
  });
  if (std::exchange(closeAfterBatch_, false)) close();
}

void frmMain::RunBatch(const QList<int>& rows, bool removing, const AddToBatch& add) {
  try {
    SetBusy(true);
    RefreshForm();
  } catch (...) {
  }
  try {
    cmdACIDize->setEnabled(false);
    DialogPrompter prompter(hosts_.ui);
    std::vector<int> rowOf;  // batch index -> its row
    BatchCounts counts;
    counts.removing = removing;
    // Each file's outcome goes to its row as soon as it is known: no box
    // stops the batch, the closing one counts them all.
    engine::TagBatch batch(
        prompter, [&](std::size_t index, const std::string&, const engine::Outcome& outcome) {
          const int row = rowOf[index];
          ListOutcome shown = ForList(outcome);
          if (removing && shown.kind == ListOutcome::Kind::Tagged) {
            shown.kind = ListOutcome::Kind::Removed;
          }
          counts.Count(shown, lvwFilesItems->Text(row));
          lvwFilesItems->SetOutcome(row, shown);
          if (outcome.Tagged()) {
            lvwFilesItems->Reread(row);
            FileRewrittenByBatch(lvwFilesItems->Key(row));
          }
        });
    int32_t counter = 0;

    // Owned by the main window: always above it, centred on it.
    if (!working_) working_ = std::make_unique<frmWorking>(this);
    QProgressBar* bar = working_->ProgressBar1;
    const auto count = static_cast<int32_t>(rows.size());
    bar->setMaximum(count);
    bar->setMinimum(0);
    bar->setValue(0);
    working_->ShowModeless();

    std::map<std::pair<dev_t, ino_t>, int> handled;  // real file -> its first row
    lvwFilesItems->ClearOutcomes();
    QElapsedTimer sinceRepaint;
    for (const int row : rows) {
      ++counter;
      working_->SetCount(counter, count);
      const std::string path = lvwFilesItems->Key(row).toStdString();
      const auto identity = FileIdentity(path);
      const auto first =
          identity ? handled.emplace(*identity, row) : std::pair{handled.end(), true};
      if (first.second) {
        rowOf.push_back(row);
        add(batch, row, path);
      } else {
        const ListOutcome same{ListOutcome::Kind::Skipped,
                               QStringLiteral("The same file as %1, already handled in this batch.")
                                   .arg(lvwFilesItems->Text(first.first->second))};
        counts.Count(same, lvwFilesItems->Text(row));
        lvwFilesItems->SetOutcome(row, same);
      }
      if (batch.Cancelled()) break;
      if (!sinceRepaint.isValid() || sinceRepaint.elapsed() >= kRepaintEveryMs) {
        hosts_.ui.DoEvents();
        sinceRepaint.start();
      }
      // Stop, like Cancel, ends the batch between two files.
      if (working_->StopAsked()) break;
    }
    // "Operation completed." means on disk.
    batch.Finish();
    working_->hide();
    const bool stopped = batch.Cancelled() || working_->StopAsked();
    if (!closeAfterBatch_) {
      hosts_.ui.MsgBoxDetails(counts.Summary(stopped), counts.Details(),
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
                         [&] { cmdACIDize->setEnabled(!Busy() && !Listing() && ListOK()); });
}

bool frmMain::ListOK() {
  bool ok = false;
  platform::trap::Registered(kModule, "Function ListOK",
                             [&] { ok = !lvwFilesItems->Contains(QByteArray(kPlaceholderKey)); });
  return ok;
}

}  // namespace ui
