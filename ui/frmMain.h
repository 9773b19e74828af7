// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window (module "main"): the file list, the acid property panel and
// the command buttons; the batch with its progress window.
//
// Outside the window only the program's start-up reaches it: it is created,
// loaded, shown and handed the paths the program was started with. Its
// controls carry their names as object names ("cmdACIDize", "optAcidProp(1)",
// "lvwFiles", ...). What it reaches outside itself comes in through
// MainWindowHosts.

#include <QAbstractItemDelegate>
#include <QHash>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "analysis/PerFileValues.h"
#include "engine/PanelValues.h"
#include "engine/TagBatch.h"

#include "ui/FileList.h"
#include "ui/MainWindowHosts.h"
#include "ui/OwnValues.h"
#include "ui/UriList.h"
#include "ui/WaveformView.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPushButton;
class QRadioButton;
class QTextBrowser;
class QTimer;

namespace ui {

class BeatClickTrack;
class OwnValuesReader;
class PathGatherer;
struct FoundFile;
class PathsDialog;
class UpDown;
class frmWorking;

class frmMain : public QWidget {
  Q_OBJECT

 public:
  explicit frmMain(MainWindowHosts hosts, QWidget* parent = nullptr);
  ~frmMain() override;

  // Runs Form_Load once; showing a window that is not loaded yet loads it first.
  void Load();
  void Show();

  // Lists files and folders (paths as bytes) exactly as if they were dropped
  // onto the list: how the program's command line opens them.
  void OpenPaths(const QList<QByteArray>& paths);
  // Paths dropped or opened are still being looked through (folders walked)
  // on the worker; their files join the list as they are found.
  [[nodiscard]] bool Listing() const;

 protected:
  void setVisible(bool visible) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr const char* kPlaceholderKey = "dummy";
  static constexpr const char* kPlaceholderText = "Drag and drop files/folders here.";

  // Controls; indexed groups are arrays.
  QPushButton* cmdACIDize;
  QPushButton* cmdHelp;
  QPushButton* cmdClose;
  QPushButton* cmdPreview;
  QGroupBox* Frame1;
  std::array<QRadioButton*, 3> optAcidProp{};
  QLabel* lblbeats;
  QLineEdit* txtBeats;
  UpDown* updBeats;
  std::array<QLabel*, 2> lblroot{};
  std::array<QComboBox*, 2> cboRoot{};
  QCheckBox* chkTempo;
  QLineEdit* txtTempo;
  UpDown* updTempo;
  // Each file's own values: [0] a loop's beats and root, [1] a track's tempo and root.
  std::array<QCheckBox*, 2> chkOwn{};
  QCheckBox* chkSmpl;   // the sampler chunk beside the acid chunk
  QLabel* lblAnalysis;  // "Analysing 12 of 40" below the list
  FileListView* lvwFiles;
  FileListModel* lvwFilesItems;
  QMenu* mnuFiles;
  QAction* mnuFilesDelete;
  QAction* mnuFilesDeleteAll;
  QAction* mnuFilesStrip = nullptr;
  QAction* mnuFilesHalve = nullptr;
  QAction* mnuFilesDouble = nullptr;
  QAction* mnuFilesEdit = nullptr;
  QAction* mnuFilesAccept = nullptr;
  WaveformView* wavSelected = nullptr;
  BeatClickTrack* clickTrack_ = nullptr;

  // Start-up, preview, help, close.
  void Form_Load();
  void PlaySound(const std::string& path);
  void cmdPreview_Click();
  // Plays `playPath` for the entry `key`; while it plays the button stops it.
  void StartPreview(const QByteArray& key, const std::string& playPath);
  // Stops the preview, if one plays, and gives the button back its caption.
  void StopPreview();
  void WatchPreview();
  void cmdHelp_Click();
  void cmdClose_Click();
  void Form_Unload();

  // Batch.
  void cmdACIDize_Click();
  void Acidize();
  // Takes the tag off the selected files.
  void mnuFilesStrip_Click();
  // One file of a batch, at `row`: added to `batch` under `path`.
  using AddToBatch = std::function<void(engine::TagBatch& batch, int row, const std::string& path)>;
  // Runs a batch over `rows` (in that order) with the progress window, each
  // outcome in its row and the closing box, which counts files "removed"
  // instead of "tagged" when the batch is `removing` tags.
  void RunBatch(const QList<int>& rows, bool removing, const AddToBatch& add);
  [[nodiscard]] bool Busy();
  void SetBusy(bool vbusy);
  void RefreshForm();
  [[nodiscard]] bool ListOK();

  // File list.
  void lvwFiles_OLEDragDrop(const QMimeData* dropped);
  void TakeFoundFiles(const QList<FoundFile>& found);
  void ListingEnded();
  void ListviewReset();
  void lvwFiles_ItemClick(const QModelIndex& item);
  void lvwFiles_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
  void mnuFilesDelete_Click();
  void ShowFilesMenu(QPoint position);
  void mnuFilesDeleteAll_Click();

  // Panel.
  void optAcidProp_Click(int index);
  void chkTempo_Click();
  void txtBeats_LostFocus();
  void txtTempo_LostFocus();
  void updTempo_Change();
  void chkOwn_Click();

  // Each file's own values.
  // The panel as set now.
  [[nodiscard]] engine::PanelValues PanelNow() const;
  // What each file brings itself, when the panel asks for that.
  [[nodiscard]] std::optional<analysis::AutoChoice> OwnChoice() const;
  // No listed file waits for its own values.
  [[nodiscard]] bool AnalysisDone() const { return ownDone_ >= ownQueued_; }

  void CreateControls();
  void CreatePanel();
  void CreateList();
  void PanelStartUp();
  void SelectOption(int index);
  [[nodiscard]] QModelIndex SelectedItem() const;
  [[nodiscard]] int SelectedCount() const;
  // "&Preview" plays one selected file, or stops the one playing.
  void EnablePreview();
  void AddDropped(EachPath paths);
  void AddFilesFromDialog();
  void AddFolderFromDialog();
  void AddFromDialog(const PathsDialog& dialog);
  void ShowTempo();
  void SayWhyRefused(QLineEdit* box, const QString& why);
  void ShowHelpInOwnWindow(const QString& page);
  void LayOutPanel();
  void LayOutList();
  // The window's size, place and column widths, kept from the last run.
  void RestoreLayout();
  void SaveLayout();
  // Wide enough for every column shown, within the screen's free room.
  [[nodiscard]] QSize FirstStartSize() const;
  bool PressFocusedButton(QObject* watched, QEvent* event);
  void EnableOwnControls();
  void RestartAnalysis();
  void AnalyseFiles(const QList<QByteArray>& paths);
  void TakeOwnValues(const QByteArray& path, const OwnValues& values);
  // During a batch: waits, drawing and taking Stop, until the background has
  // analysed `key`; false when Stop came first.
  bool AwaitOwnValues(const QByteArray& key);
  // Our own tag changed neither the sound nor the name of `key`: its values
  // stay current, rather than being analysed again at the next batch.
  void FileRewrittenByBatch(const QByteArray& key);
  // The rows about to leave the list are analysed no more, nor counted.
  void ForgetOwnValues(const QList<int>& rows);
  // Below the list: how far the listing and the analysis are.
  void ShowAnalysisProgress();

  // Reviewing each file's own values before they are written.
  void CreateReview();
  // The values for `key` as they stand, worked out again when the file
  // changed since (another file renamed over it, or rewritten in place).
  const OwnValues& CurrentOwnValues(const QByteArray& key, const analysis::AutoChoice& own);
  void ShowOwnValues(const QByteArray& key, const OwnValues& values);
  [[nodiscard]] std::optional<engine::PanelValues> EditableValues(const QByteArray& key) const;
  void SetOwnValuesByHand(const QByteArray& key, const engine::PanelValues& panel);
  void ScaleSelectedBeats(double factor);
  void EditSelectedValues();
  // The "To write" editor closed: the list keeps the focus, and Escape puts
  // the row back as it was when the editor opened.
  void OwnValuesEditorClosed(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);
  // The unsure guesses of the selected rows taken as set by hand.
  void AcceptSelectedGuesses();
  [[nodiscard]] QList<int> SelectedRows() const;
  // The waveform of the selected file under the list, while own values are asked for.
  void ShowSelectedWaveform();
  void LayOutWaveform();
  [[nodiscard]] std::optional<BeatGrid> GridOf(const QByteArray& key) const;
  // Plays `key` twice with a click on each beat it would be written with;
  // false when it has no beats to hear.
  bool PreviewWithClicks(const QByteArray& key);

  bool loaded_ = false;
  bool shownBefore_ = false;
  bool layoutRestored_ = false;  // the last run's size and place were taken
  bool mbbusy = false;
  bool closeAfterBatch_ = false;      // closing was asked for during a batch
  PathGatherer* gatherer_ = nullptr;  // looks through what is dropped, on its own thread
  int foundFiles_ = 0;                // found by the listing under way
  int commits_ = 0;                   // focus-leave commits run, to see whether one ran
  std::unique_ptr<frmWorking> working_;
  MainWindowHosts hosts_;
  QTextBrowser* helpWindow_ = nullptr;
  QTimer* previewWatch_ = nullptr;  // notices that a preview played to its end
  QByteArray previewKey_;           // the entry being played; empty when none
  QByteArray previewPending_;       // the entry whose preview is being rendered
  int listTop_ = 0;                 // pixels: where the list starts below the panel
  int designHeight_ = 0;            // pixels: the window's height once the panel is laid out
  OwnValuesReader* ownReader_ = nullptr;
  QHash<QByteArray, OwnValues> ownValues_;  // path -> its own values, for the choice made
  int ownQueued_ = 0;                       // files sent for analysis since the choice
  int ownDone_ = 0;                         // and analysed
  // The choice ownValues_ was worked out for, and the one made before it
  // with its values, kept for when that choice is made again.
  std::optional<analysis::AutoChoice> valuesChoice_;
  struct ChoiceLeft {
    analysis::AutoChoice choice;
    QHash<QByteArray, OwnValues> values;
  };
  std::optional<ChoiceLeft> choiceLeft_;
  // Below the list: why the selected rows were not halved or doubled.
  QString reviewNote_;
  // The values of an editor's row as they were when it opened.
  struct ValuesBeforeEdit {
    const QWidget* editor;
    QByteArray key;
    OwnValues values;
  };
  std::optional<ValuesBeforeEdit> valuesBeforeEdit_;
};

}  // namespace ui
