// SPDX-License-Identifier: GPL-3.0-or-later
// Each file's own values in the main window: found in the background for
// the files listed, shown in the list before a batch.
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QSet>
#include <QTreeView>

#include "platform/trap.h"
#include "ui/OwnValuesReader.h"
#include "ui/UpDown.h"
#include "ui/frmMain.h"
#include "ui/frmWorking.h"

namespace ui {

namespace {
constexpr const char* kModule = "main";
}  // namespace

engine::PanelValues frmMain::PanelNow() const {
  engine::PanelValues panel;
  panel.choice = optAcidProp[0]->isChecked() ? 0 : optAcidProp[1]->isChecked() ? 1 : 2;
  if (panel.choice == engine::kChoiceLoop) {
    panel.loopRoot = cboRoot[0]->currentIndex();
    panel.beats = updBeats->Value();
  } else if (panel.choice == engine::kChoiceDiskBased) {
    panel.tempoTicked = chkTempo->isChecked() ? 1 : 0;
    if (panel.tempoTicked) panel.diskRoot = cboRoot[1]->currentIndex();
    panel.tempoThousandths = updTempo->Value();
  }
  return panel;
}

std::optional<analysis::AutoChoice> frmMain::OwnChoice() const {
  const engine::PanelValues panel = PanelNow();
  if (panel.choice == engine::kChoiceLoop && chkOwn[0]->isChecked()) {
    return analysis::AutoChoice{panel, true, true, false};
  }
  if (panel.choice == engine::kChoiceDiskBased && chkOwn[1]->isChecked()) {
    return analysis::AutoChoice{panel, false, true, true};
  }
  return std::nullopt;
}

// The values of the choice left are kept aside: made again (a slip of the
// mouse or an access key), it gets them back, what was set by hand with
// them, and only the files without values are analysed. Any other choice's
// files are analysed afresh, in list order.
void frmMain::RestartAnalysis() {
  const auto choice = OwnChoice();
  lvwFiles->setColumnHidden(FileListModel::kToWrite, !choice);
  if (!ownReader_) return;
  ownReader_->Restart(choice.value_or(analysis::AutoChoice{}));
  QHash<QByteArray, OwnValues> kept;
  if (choiceLeft_ && choice && choiceLeft_->choice == *choice) {
    kept = std::move(choiceLeft_->values);
    choiceLeft_.reset();
  }
  if (valuesChoice_ && !ownValues_.isEmpty()) {
    choiceLeft_ = ChoiceLeft{*valuesChoice_, std::move(ownValues_)};
  }
  ownValues_ = std::move(kept);
  valuesChoice_ = choice;
  // An editor open now edits values of another choice: Escape has nothing to put back.
  valuesBeforeEdit_.reset();
  reviewNote_.clear();
  ownQueued_ = 0;
  ownDone_ = 0;
  lvwFilesItems->ClearToWrite();
  if (choice) {
    QList<QByteArray> paths;
    for (int row = 0; row < lvwFilesItems->Count(); ++row) {
      if (!lvwFilesItems->IsFile(row)) continue;
      const QByteArray key = lvwFilesItems->Key(row);
      const auto found = ownValues_.constFind(key);
      if (found == ownValues_.constEnd()) {
        paths.append(key);
      } else {
        ShowOwnValues(key, *found);
      }
    }
    AnalyseFiles(paths);
  }
  ShowAnalysisProgress();
  ShowSelectedWaveform();
}

void frmMain::AnalyseFiles(const QList<QByteArray>& paths) {
  if (!ownReader_ || paths.isEmpty() || !OwnChoice()) return;
  ownQueued_ += static_cast<int>(paths.size());
  ownReader_->Enqueue(paths);
  ShowAnalysisProgress();
}

void frmMain::TakeOwnValues(const QByteArray& path, const OwnValues& values) {
  platform::trap::Traced(kModule, "Sub TakeOwnValues", [&] {
    ++ownDone_;
    // A batch may have analysed the file itself meanwhile: its values stay.
    // A file removed from the list while it was analysed keeps none.
    if (!ownValues_.contains(path) && lvwFilesItems->Row(path) >= 0) {
      ownValues_.insert(path, values);
      ShowOwnValues(path, values);
    }
    ShowAnalysisProgress();
  });
}

// The background listens on several cores; the batch would listen on the
// window's thread and hold the window still for as long as each file takes.
bool frmMain::AwaitOwnValues(const QByteArray& key) {
  if (!ownReader_ || !working_ || ownValues_.contains(key) || AnalysisDone()) return true;
  QEventLoop wait;
  // After TakeOwnValues, connected first, has taken the values.
  connect(ownReader_, &OwnValuesReader::Analysed, &wait, [&] {
    if (ownValues_.contains(key) || AnalysisDone()) wait.quit();
  });
  connect(working_.get(), &frmWorking::Stopping, &wait, &QEventLoop::quit);
  if (!working_->StopAsked()) wait.exec();
  return !working_->StopAsked();
}

void frmMain::FileRewrittenByBatch(const QByteArray& key) {
  const auto found = ownValues_.find(key);
  if (found != ownValues_.end()) found->identity = IdentityOf(key.toStdString());
}

void frmMain::ForgetOwnValues(const QList<int>& rows) {
  if (!ownReader_ || (ownValues_.isEmpty() && !choiceLeft_ && AnalysisDone())) return;
  QSet<QByteArray> keys;
  for (int row : rows) {
    if (lvwFilesItems->IsFile(row)) keys.insert(lvwFilesItems->Key(row));
  }
  for (const QByteArray& key : keys) {
    ownValues_.remove(key);
    if (choiceLeft_) choiceLeft_->values.remove(key);
  }
  if (valuesBeforeEdit_ && keys.contains(valuesBeforeEdit_->key)) valuesBeforeEdit_.reset();
  ownQueued_ -= ownReader_->Forget(keys);
  ShowAnalysisProgress();
}

const OwnValues& frmMain::CurrentOwnValues(const QByteArray& key, const analysis::AutoChoice& own) {
  auto found = ownValues_.find(key);
  const std::optional<RowIdentity> now = IdentityOf(key.toStdString());
  const bool stale = found != ownValues_.end() && (!now || found->identity != now);
  if (found == ownValues_.end() || stale) {
    OwnValues fresh = OwnValuesOf(key, own, hosts_.analyse);
    // What the user set by hand stays set: it is what was asked for.
    if (stale && found->Edited()) fresh = KeepEdits(key, std::move(fresh), *found);
    found = ownValues_.insert(key, std::move(fresh));
    ShowOwnValues(key, *found);
    if (stale) {
      const int row = lvwFilesItems->Row(key);
      if (row >= 0) lvwFilesItems->Reread(row);
      if (wavSelected->Path() == key) wavSelected->Reload();
    }
  }
  return *found;
}

void frmMain::ShowAnalysisProgress() {
  QStringList parts;
  if (Listing()) {
    parts
        << QStringLiteral("Looking for WAVE files: %1 found").arg(QLocale().toString(foundFiles_));
  }
  if (!AnalysisDone())
    parts << QStringLiteral("Analysing %1 of %2").arg(ownDone_ + 1).arg(ownQueued_);
  if (!reviewNote_.isEmpty() && OwnChoice()) parts << reviewNote_;
  lblAnalysis->setText(parts.join(QStringLiteral("; ")));
}

}  // namespace ui
