// SPDX-License-Identifier: GPL-3.0-or-later
// Reviewing each file's own values in the main window: unsure values marked,
// values set by hand in the list, beats halved or doubled from the keyboard.
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <algorithm>
#include <tuple>
#include <utility>

#include "platform/trap.h"
#include "ui/BeatClickTrack.h"
#include "ui/OwnValuesEditor.h"
#include "ui/SelectedRows.h"
#include "ui/Twips.h"
#include "ui/frmMain.h"

namespace ui {

namespace {
constexpr const char* kModule = "main";
}  // namespace

void frmMain::CreateReview() {
  wavSelected = new WaveformView(this);
  wavSelected->setObjectName(QStringLiteral("wavSelected"));
  wavSelected->hide();
  clickTrack_ = new BeatClickTrack(this);
  connect(clickTrack_, &BeatClickTrack::Ready, this, [this](const QByteArray& rendered) {
    // A preview stopped or replaced while it was rendered is not played.
    if (!previewPending_.isEmpty()) StartPreview(previewPending_, rendered.toStdString());
  });
  // What cannot be rendered is played as it is; the player says what it can't play.
  connect(clickTrack_, &BeatClickTrack::Failed, this,
          [this](const QByteArray& path, const QString&) {
            if (!previewPending_.isEmpty()) StartPreview(previewPending_, path.toStdString());
          });
  connect(lvwFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    // Why the rows selected before were not halved says nothing of these.
    if (!reviewNote_.isEmpty()) {
      reviewNote_.clear();
      ShowAnalysisProgress();
    }
    ShowSelectedWaveform();
  });
  connect(lvwFiles->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { ShowSelectedWaveform(); });

  auto* delegate = new OwnValuesDelegate(
      [this](const QModelIndex& index) { return EditableValues(lvwFilesItems->Key(index.row())); },
      [this](const QModelIndex& index, const engine::PanelValues& panel) {
        SetOwnValuesByHand(lvwFilesItems->Key(index.row()), panel);
      },
      [this](const QModelIndex& index, const QWidget* editor) {
        const QByteArray key = lvwFilesItems->Key(index.row());
        const auto found = ownValues_.constFind(key);
        valuesBeforeEdit_.reset();
        if (found != ownValues_.constEnd()) valuesBeforeEdit_ = {editor, key, *found};
      },
      this);
  // Before the view's own handling, while the editor still holds the focus.
  connect(delegate, &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
            OwnValuesEditorClosed(editor, hint);
          });
  lvwFiles->setItemDelegateForColumn(FileListModel::kToWrite, delegate);
  lvwFiles->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);

  // The menu's keys work in the list without opening the menu.
  auto add = [this](QAction*& action, const char* name, const QString& text,
                    const QKeySequence& key, auto slot) {
    action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setShortcutVisibleInContextMenu(true);
    connect(action, &QAction::triggered, this, slot);
    lvwFiles->addAction(action);
  };
  add(mnuFilesHalve, "mnuFilesHalve", QStringLiteral("Hal&ve Beats"), QKeySequence(Qt::Key_Slash),
      [this] { ScaleSelectedBeats(0.5); });
  add(mnuFilesDouble, "mnuFilesDouble", QStringLiteral("Do&uble Beats"),
      QKeySequence(Qt::Key_Asterisk), [this] { ScaleSelectedBeats(2.0); });
  add(mnuFilesEdit, "mnuFilesEdit", QStringLiteral("Ed&it Values"), QKeySequence(Qt::Key_F2),
      [this] { EditSelectedValues(); });
  add(mnuFilesAccept, "mnuFilesAccept", QStringLiteral("Accept &Guesses"),
      QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { AcceptSelectedGuesses(); });
  // The keypad's Enter is a key of its own.
  mnuFilesAccept->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  mnuFiles->addSeparator();
  mnuFiles->addAction(mnuFilesHalve);
  mnuFiles->addAction(mnuFilesDouble);
  mnuFiles->addAction(mnuFilesEdit);
  mnuFiles->addAction(mnuFilesAccept);
  // Offered while there are own values to review.
  connect(mnuFiles, &QMenu::aboutToShow, this, [this] {
    const bool review = OwnChoice().has_value() && !SelectedRows().isEmpty();
    for (QAction* action : {mnuFilesHalve, mnuFilesDouble, mnuFilesEdit, mnuFilesAccept}) {
      action->setVisible(OwnChoice().has_value());
      action->setEnabled(review);
    }
  });
  // The keys work whatever the menu showed last: each action checks for
  // itself that there is something to review.
  connect(mnuFiles, &QMenu::aboutToHide, this, [this] {
    for (QAction* action : {mnuFilesHalve, mnuFilesDouble, mnuFilesEdit, mnuFilesAccept}) {
      action->setVisible(true);
      action->setEnabled(true);
    }
  });
}

// From the selection's ranges: Qt's selectedRows() looks up every row in
// every range, which takes a minute for every other row of a large list.
QList<int> frmMain::SelectedRows() const {
  QList<int> rows = SelectedRowNumbers(*lvwFiles->selectionModel());
  rows.removeIf([this](int row) { return !lvwFilesItems->IsFile(row); });
  return rows;
}

void frmMain::ShowOwnValues(const QByteArray& key, const OwnValues& values) {
  lvwFilesItems->SetToWrite(key, values.text,
                            {values.Unsure(), values.Edited(), values.UnsureWhy()});
  if (wavSelected->Path() == key) ShowSelectedWaveform();
}

std::optional<BeatGrid> frmMain::GridOf(const QByteArray& key) const {
  const auto found = ownValues_.constFind(key);
  if (found == ownValues_.constEnd()) return std::nullopt;
  // An unsure guess shows its grid too: that is what there is to check.
  const std::optional<engine::PanelValues>& values = found->WrittenOrGuessed();
  if (!values) return std::nullopt;
  BeatGrid grid;
  if (values->choice == engine::kChoiceLoop) {
    grid.beats = values->beats;
  } else {
    grid.bpm = values->tempoThousandths / 1000.0;
  }
  return grid;
}

void frmMain::ShowSelectedWaveform() {
  if (!wavSelected) return;
  const bool review = OwnChoice().has_value();
  if (review == wavSelected->isHidden()) {
    wavSelected->setVisible(review);
    LayOutList();
  }
  QByteArray key;
  if (review) {
    const QModelIndex item = SelectedItem();
    if (item.isValid() && lvwFilesItems->IsFile(item.row())) key = lvwFilesItems->Key(item.row());
  }
  wavSelected->Show(key, key.isEmpty() ? std::nullopt : GridOf(key));
}

bool frmMain::PreviewWithClicks(const QByteArray& key) {
  if (!OwnChoice()) return false;
  const std::optional<BeatGrid> grid = GridOf(key);
  if (!grid) return false;
  clickTrack_->Render(key, {grid->beats, grid->bpm, grid->beatsPerBar});
  return true;
}

// The waveform takes the bottom of the list's room.
void frmMain::LayOutWaveform() {
  if (!wavSelected || wavSelected->isHidden()) return;
  QRect list = lvwFiles->geometry();
  const int height = std::min(twips::ToPixelsY(1200), list.height() / 2);
  const int gap = twips::ToPixelsY(60);
  list.setHeight(std::max(1, list.height() - height - gap));
  lvwFiles->setGeometry(list);
  wavSelected->setGeometry(list.left(), list.bottom() + 1 + gap, list.width(), height);
}

std::optional<engine::PanelValues> frmMain::EditableValues(const QByteArray& key) const {
  const auto choice = OwnChoice();
  if (!choice) return std::nullopt;
  const auto found = ownValues_.constFind(key);
  // Not analysed yet: nothing to start from.
  if (found == ownValues_.constEnd()) return std::nullopt;
  if (found->WrittenOrGuessed()) return found->WrittenOrGuessed();
  // Nothing found: the user gives the values, starting from the panel's.
  engine::PanelValues panel = choice->panel;
  if (panel.choice == engine::kChoiceDiskBased) panel.tempoTicked = 1;
  return panel;
}

void frmMain::SetOwnValuesByHand(const QByteArray& key, const engine::PanelValues& panel) {
  platform::trap::Traced(kModule, "Sub SetOwnValuesByHand", [&] {
    const auto found = ownValues_.find(key);
    if (found == ownValues_.end()) return;
    if (found->panel &&
        std::tie(found->panel->beats, found->panel->loopRoot, found->panel->tempoThousandths,
                 found->panel->diskRoot) ==
            std::tie(panel.beats, panel.loopRoot, panel.tempoThousandths, panel.diskRoot)) {
      return;
    }
    // The editor of a row left untagged started from its guess.
    *found = found->panel ? EditedValues(key, *found, panel) : ConfirmedGuess(key, *found, panel);
    ShowOwnValues(key, *found);
  });
}

void frmMain::ScaleSelectedBeats(double factor) {
  platform::trap::Traced(kModule, "Sub ScaleSelectedBeats", [&] {
    const auto choice = OwnChoice();
    if (!choice) return;
    // A row left as it was says why, below the list: else the key seems dead.
    QString firstRefused;
    int refused = 0;
    for (int row : SelectedRows()) {
      const QByteArray key = lvwFilesItems->Key(row);
      const auto found = ownValues_.find(key);
      if (found == ownValues_.end()) continue;
      // An unsure guess left a file untagged: halving or doubling starts from it.
      const std::optional<engine::PanelValues> from = found->WrittenOrGuessed();
      if (!from) continue;  // nothing found to start from
      // A count that cannot be halved (or doubled) stays as it is.
      const auto scaled = ScaledBeats(*from, factor);
      if (!scaled) {
        if (refused++ == 0) firstRefused = WhyNotScaled(*from, factor);
        continue;
      }
      if (found->panel) {
        SetOwnValuesByHand(key, *scaled);
      } else {
        // Only the beats (or tempo) are set by hand; the rest is the guess.
        OwnValues guessed = *found;
        guessed.panel = from;
        *found = EditedValues(key, guessed, *scaled);
        ShowOwnValues(key, *found);
      }
    }
    const QString done = factor < 1.0 ? QStringLiteral("halved") : QStringLiteral("doubled");
    reviewNote_ =
        refused == 0 ? QString()
        : refused == 1
            ? QStringLiteral("Not %1: %2.").arg(done, firstRefused)
            : QStringLiteral("%1 rows not %2: %3, and more.").arg(refused).arg(done, firstRefused);
    ShowAnalysisProgress();
  });
}

void frmMain::AcceptSelectedGuesses() {
  platform::trap::Traced(kModule, "Sub AcceptSelectedGuesses", [&] {
    if (!OwnChoice()) return;
    for (int row : SelectedRows()) {
      const QByteArray key = lvwFilesItems->Key(row);
      const auto found = ownValues_.find(key);
      // Rows with values to be written, or nothing found, stay as they are.
      if (found == ownValues_.end() || found->panel || !found->guess) continue;
      *found = ConfirmedGuess(key, *found, *found->guess);
      ShowOwnValues(key, *found);
    }
  });
}

void frmMain::OwnValuesEditorClosed(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  platform::trap::Traced(kModule, "Sub OwnValuesEditorClosed", [&] {
    // Hidden with the focus in it, the editor would hand the focus on to
    // the next button, Acidize, where the next Enter tags every file.
    const QWidget* focused = QApplication::focusWidget();
    if (focused && editor->isAncestorOf(focused)) lvwFiles->setFocus(Qt::OtherFocusReason);
    // Another row's editor, opened since, keeps its own.
    if (!valuesBeforeEdit_ || valuesBeforeEdit_->editor != editor) return;
    ValuesBeforeEdit before = *std::exchange(valuesBeforeEdit_, std::nullopt);
    if (hint != QAbstractItemDelegate::RevertModelCache) return;
    const auto found = ownValues_.find(before.key);
    if (found == ownValues_.end()) return;
    *found = std::move(before.values);
    ShowOwnValues(before.key, *found);
  });
}

void frmMain::EditSelectedValues() {
  platform::trap::Traced(kModule, "Sub EditSelectedValues", [&] {
    if (!OwnChoice()) return;
    QModelIndex current = lvwFiles->currentIndex();
    if (!current.isValid() || !lvwFiles->selectionModel()->isRowSelected(current.row(), {})) {
      const QList<int> rows = SelectedRows();
      if (rows.isEmpty()) return;
      current = lvwFilesItems->index(rows.front(), 0);
    }
    const QModelIndex cell = lvwFilesItems->index(current.row(), FileListModel::kToWrite);
    lvwFiles->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    lvwFiles->edit(cell);
  });
}

}  // namespace ui
