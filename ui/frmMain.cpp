// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a whole: controls and layout, start-up, preview, help
// and close. The panel, the list and the batch live in frmMain_*.cpp.
#include "ui/frmMain.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/AppInfo.h"
#include "platform/SettingsPlaces.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/UiHost.h"
#include "platform/trap.h"
#include "ui/FileList.h"
#include "ui/Twips.h"
#include "ui/frmWorking.h"

namespace ui {

namespace {
constexpr const char* kModule = "main";

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int top) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(twips::Rect(5880, top, 1215, 375));
  button->setAutoDefault(false);
  return button;
}

// Ends the process at once: no other window's closing steps run and no
// event loop gets a chance to keep the process alive.
[[noreturn]] void EndProcess() {
  std::fflush(nullptr);
  std::_Exit(0);
}
}  // namespace

// A plain top-level window, not a tool window: the program's only window
// must keep its entry in the task bar and the window switcher. It grows (the
// list takes the extra room) but never shrinks below its design size.
frmMain::frmMain(MainWindowHosts hosts, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      hosts_(std::move(hosts)) {
  if (!hosts_.endProgram) hosts_.endProgram = [] { EndProcess(); };
  setObjectName(QStringLiteral("frmMain"));
  setFont(twips::DesignFont());
  setWindowTitle(QString::fromLatin1(platform::app::kTitle));
  CreateControls();
  LayOutPanel();
  const QSize design(twips::ToPixelsX(7455), std::max(twips::ToPixelsY(7335), designHeight_));
  setMinimumSize(design);
  resize(design);
  LayOutList();
}

// The panel and the buttons keep their places; the list takes the rest.
void frmMain::LayOutList() {
  const int marginX = twips::ToPixelsX(360);
  const int marginY = twips::ToPixelsY(360);
  lvwFiles->setGeometry(marginX, listTop_, std::max(1, width() - 2 * marginX),
                        std::max(1, height() - listTop_ - marginY));
  LayOutWaveform();
  // The analysis status sits in the margin below the list, or below the
  // waveform when that takes the bottom of the list's room.
  const int bottom = wavSelected && !wavSelected->isHidden() ? wavSelected->geometry().bottom()
                                                             : lvwFiles->geometry().bottom();
  const int statusHeight = std::min(marginY, lblAnalysis->sizeHint().height());
  lblAnalysis->setGeometry(marginX, bottom + 1 + (marginY - statusHeight) / 2, lvwFiles->width(),
                           statusHeight);
}

frmMain::~frmMain() = default;

void frmMain::CreateControls() {
  cmdACIDize = MakeButton(this, "cmdACIDize", "&Acidize", 480);
  cmdHelp = MakeButton(this, "cmdHelp", "&Help", 960);
  cmdClose = MakeButton(this, "cmdClose", "&Close", 1440);
  cmdPreview = MakeButton(this, "cmdPreview", "&Preview", 2880);
  cmdACIDize->setEnabled(false);
  cmdPreview->setEnabled(false);
  connect(cmdACIDize, &QPushButton::clicked, this, [this] { cmdACIDize_Click(); });
  connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(cmdPreview, &QPushButton::clicked, this, [this] { cmdPreview_Click(); });
  previewWatch_ = new QTimer(this);
  previewWatch_->setInterval(200);
  connect(previewWatch_, &QTimer::timeout, this, [this] { WatchPreview(); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] { StopPreview(); });

  CreatePanel();
  CreateList();
  CreateReview();
  // Tab order follows the layout: panel, list, then the command column.
  setTabOrder(lvwFiles, cmdACIDize);
  setTabOrder(cmdACIDize, cmdHelp);
  setTabOrder(cmdHelp, cmdClose);
  setTabOrder(cmdClose, cmdPreview);
  // Enter presses the focused button, as Space does.
  for (QPushButton* button : {cmdACIDize, cmdHelp, cmdClose, cmdPreview}) {
    button->installEventFilter(this);
  }
}

bool frmMain::PressFocusedButton(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  auto* button = qobject_cast<QPushButton*>(watched);
  if (!button || (key != Qt::Key_Return && key != Qt::Key_Enter)) return false;
  if (button->isEnabled()) button->animateClick();
  return true;
}

void frmMain::Load() {
  if (loaded_) return;
  loaded_ = true;
  Form_Load();
  RestoreLayout();
}

namespace {
// The window's own settings, beside the program's other settings files.
std::unique_ptr<QSettings> LayoutSettings() {
  const std::string folder = platform::places::PersonalSettingsFolder();
  if (folder.empty()) return nullptr;
  return std::make_unique<QSettings>(QString::fromLocal8Bit(folder + "/window.ini"),
                                     QSettings::IniFormat);
}
}  // namespace

void frmMain::RestoreLayout() {
  const auto settings = LayoutSettings();
  if (!settings) return;
  // Widths saved for another set of columns would land on the wrong ones
  // (and hide one that is shown now): the columns then start afresh.
  const QByteArray columns = settings->value(QStringLiteral("window/columns")).toByteArray();
  const int saved = settings->value(QStringLiteral("window/columnCount"), 0).toInt();
  if (!columns.isEmpty() && saved == FileListModel::kColumnCount) {
    lvwFiles->header()->restoreState(columns);
  }
  lvwFiles->setColumnHidden(FileListModel::kToWrite, !OwnChoice());
  const QByteArray geometry = settings->value(QStringLiteral("window/geometry")).toByteArray();
  layoutRestored_ = !geometry.isEmpty() && restoreGeometry(geometry);
  // Sorting is no part of the layout: the list starts in the order given.
  lvwFiles->header()->setSortIndicator(-1, Qt::AscendingOrder);
}

// A window that cannot write its settings still closes.
void frmMain::SaveLayout() {
  const auto settings = LayoutSettings();
  if (!settings) return;
  settings->setValue(QStringLiteral("window/geometry"), saveGeometry());
  settings->setValue(QStringLiteral("window/columns"), lvwFiles->header()->saveState());
  settings->setValue(QStringLiteral("window/columnCount"), int{FileListModel::kColumnCount});
  settings->sync();
  if (settings->status() != QSettings::NoError) {
    std::fprintf(stderr, "Quorvane: the window's size and columns could not be saved in %s\n",
                 qUtf8Printable(settings->fileName()));
  }
}

QSize frmMain::FirstStartSize() const {
  // Room for every column, To write too: it shows as soon as own values
  // are ticked, and the window should not need scrolling then.
  int columns = 0;
  for (int column = 0; column < FileListModel::kColumnCount; ++column) {
    columns += lvwFiles->isColumnHidden(column)
                   ? twips::ToPixelsX(FileListModel::kColumnTwips[column])
                   : lvwFiles->columnWidth(column);
  }
  // The list's frame and a vertical scroll bar beside the columns.
  const int chrome = lvwFiles->width() - lvwFiles->viewport()->width() +
                     lvwFiles->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
  QSize size(std::max(minimumWidth(), 2 * twips::ToPixelsX(360) + columns + chrome),
             std::max(minimumHeight(), twips::ToPixelsY(9000)));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // What the window manager adds around the window, guessed where it is not known yet.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize room = screen->availableGeometry().size() -
                       QSize(std::max(frame.width(), 8), std::max(frame.height(), 40));
    size = size.boundedTo(room).expandedTo(minimumSize());
  }
  return size;
}

void frmMain::Show() {
  show();
}

void frmMain::setVisible(bool visible) {
  if (visible && !loaded_) Load();
  if (visible && !shownBefore_) {
    shownBefore_ = true;
    if (!layoutRestored_) resize(FirstStartSize());
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && !layoutRestored_) {
      QRect r = frameGeometry();
      r.moveCenter(screen->availableGeometry().center());
      move(r.topLeft());
    }
  }
  QWidget::setVisible(visible);
}

void frmMain::Form_Load() {
  platform::trap::Traced(kModule, "Sub Form_Load", [&] {
    setWindowTitle(QStringLiteral("%1 %2.%3")
                       .arg(QString::fromLatin1(platform::app::kTitle))
                       .arg(platform::app::kMajor)
                       .arg(platform::app::kMinor));
    PanelStartUp();
    ListviewReset();
    RefreshForm();
    if (hosts_.usagePing) hosts_.usagePing();
  });
}

void frmMain::PlaySound(const std::string& path) {
  platform::trap::Traced(kModule, "Sub PlaySound", [&] {
    const platform::PlayResult result = hosts_.sound.PlayAsync(path);
    if (result == platform::PlayResult::Playing) return;
    // The path is shown as the user sees it; the player had its bytes.
    const std::string shown =
        QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())).toStdString();
    std::string text;
    switch (result) {
      case platform::PlayResult::NoOutputDevice:
        text = "Quorvane cannot play file " + shown + ": no audio output device was found.";
        break;
      case platform::PlayResult::UnplayableFormat:
        text = "Quorvane cannot play file " + shown + ": its format cannot be played.";
        break;
      default:
        text = "Quorvane experienced an unknown error playing file " + shown + ".";
        break;
    }
    hosts_.ui.MsgBox(text, platform::MsgIcon::Information, platform::app::kTitle);
  });
}

// While a file plays the button stops it: a second press never starts the
// same file over.
void frmMain::cmdPreview_Click() {
  platform::trap::Traced(kModule, "Sub cmdPreview_Click", [&] {
    if (!previewKey_.isEmpty()) {
      StopPreview();
      return;
    }
    const QModelIndex item = SelectedItem();
    if (!item.isValid()) return;
    const QByteArray key = lvwFilesItems->Key(item.row());
    // With its own beats: heard with them first, once rendered.
    previewPending_ = key;
    if (!PreviewWithClicks(key)) StartPreview(key, key.toStdString());
  });
}

void frmMain::StartPreview(const QByteArray& key, const std::string& playPath) {
  previewPending_.clear();
  PlaySound(playPath);
  if (hosts_.sound.IsPlaying()) {
    previewKey_ = key;
    cmdPreview->setText(QStringLiteral("Sto&p"));
    cmdPreview->setEnabled(true);
    previewWatch_->start();
  }
}

void frmMain::StopPreview() {
  previewPending_.clear();
  previewWatch_->stop();
  if (!previewKey_.isEmpty()) hosts_.sound.Stop();
  previewKey_.clear();
  cmdPreview->setText(QStringLiteral("&Preview"));
  EnablePreview();
}

void frmMain::EnablePreview() {
  cmdPreview->setEnabled(!previewKey_.isEmpty() || SelectedCount() == 1);
}

void frmMain::WatchPreview() {
  if (!hosts_.sound.IsPlaying()) StopPreview();
}

void frmMain::cmdHelp_Click() {
  platform::trap::Traced(kModule, "Sub cmdHelp_Click", [&] {
    const std::string folder = platform::app::ApplicationFolder();
    const std::string page = folder + "/help.htm";
    // A desktop without a viewer for the page: show it in a window of our own.
    QPointer<frmMain> self(this);
    hosts_.shell.Execute("Open", page, "", folder, [self, page] {
      if (self)
        self->ShowHelpInOwnWindow(
            QString::fromLocal8Bit(page.data(), static_cast<qsizetype>(page.size())));
    });
  });
}

void frmMain::ShowHelpInOwnWindow(const QString& page) {
  if (!QFileInfo(page).isFile()) return;
  if (!helpWindow_) {
    helpWindow_ = new QTextBrowser(this);
    helpWindow_->setWindowFlags(Qt::Window);
    helpWindow_->setObjectName(QStringLiteral("helpWindow"));
    helpWindow_->setOpenExternalLinks(true);
    helpWindow_->resize(twips::ToPixelsX(9000), twips::ToPixelsY(9000));
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), helpWindow_);
    connect(escape, &QShortcut::activated, helpWindow_, &QWidget::close);
  }
  helpWindow_->setSource(QUrl::fromLocalFile(page));
  const QString title = helpWindow_->documentTitle();
  helpWindow_->setWindowTitle(title.isEmpty() ? QString::fromLatin1(platform::app::kTitle) : title);
  helpWindow_->show();
  helpWindow_->raise();
  helpWindow_->activateWindow();
}

void frmMain::cmdClose_Click() {
  platform::trap::Traced(kModule, "Sub cmdClose_Click", [&] { close(); });
}

void frmMain::Form_Unload() {
  platform::trap::Traced(kModule, "Sub Form_Unload", [&] { hosts_.endProgram(); });
}

void frmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutList();
}

void frmMain::closeEvent(QCloseEvent* event) {
  // A batch is running: it may stop after the file being tagged, never in
  // the middle of one; the window closes once it has.
  if (mbbusy) {
    event->ignore();
    if (closeAfterBatch_ || !working_) return;
    if (hosts_.ui.AskYesNo("A batch is tagging files. Stop it after the file being tagged, and "
                           "close Quorvane?",
                           platform::app::kTitle)) {
      closeAfterBatch_ = true;
      working_->AskStop();
    }
    return;
  }
  SaveLayout();
  Form_Unload();
  event->accept();
}

}  // namespace ui
