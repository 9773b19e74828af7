// The main window as a whole: controls and layout, start-up, preview, help
// and close. The panel, the list and the batch live in frmMain_*.cpp.
#include "windows/frmMain.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "platform/AppInfo.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/UiHost.h"
#include "platform/trap.h"
#include "services/modAppTrack.h"
#include "windows/FileList.h"
#include "windows/Twips.h"
#include "windows/frmWorking.h"

namespace windows {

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
// must keep its entry in the task bar and the window switcher.
frmMain::frmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      usagePing_([] { services::SendUsagePing(); }),
      endProgram_([] { EndProcess(); }) {
  setObjectName(QStringLiteral("frmMain"));
  setFont(twips::DesignFont());
  setWindowTitle(QString::fromLatin1(platform::app::kTitle));
  setFixedSize(twips::ToPixelsX(7455), twips::ToPixelsY(7335));
  CreateControls();
}

frmMain::~frmMain() = default;

void frmMain::CreateControls() {
  cmdACIDize = MakeButton(this, "cmdACIDize", "&Acidize", 480);
  cmdHelp = MakeButton(this, "cmdHelp", "&Help", 960);
  cmdClose = MakeButton(this, "cmdClose", "C&lose", 1440);
  cmdPreview = MakeButton(this, "cmdPreview", "&Preview", 2880);
  cmdACIDize->setEnabled(false);
  cmdPreview->setEnabled(false);
  connect(cmdACIDize, &QPushButton::clicked, this, [this] { cmdACIDize_Click(); });
  connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(cmdPreview, &QPushButton::clicked, this, [this] { cmdPreview_Click(); });

  CreatePanel();
  CreateList();
  // Tab order follows the layout: panel, list, then the command column.
  setTabOrder(lvwFiles, cmdACIDize);
  setTabOrder(cmdACIDize, cmdHelp);
  setTabOrder(cmdHelp, cmdClose);
  setTabOrder(cmdClose, cmdPreview);
}

void frmMain::Load() {
  if (loaded_) return;
  loaded_ = true;
  Form_Load();
}

void frmMain::Show() {
  show();
}

void frmMain::setVisible(bool visible) {
  if (visible && !loaded_) Load();
  if (visible && !shownBefore_) {
    shownBefore_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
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
    if (usagePing_) usagePing_();
  });
}

void frmMain::PlaySound(const std::string& path) {
  platform::trap::Traced(kModule, "Sub PlaySound", [&] {
    if (!platform::Sound().PlayAsync(path)) {
      platform::MsgBox("Quorvane experienced an unknown error playing file " + path + ".",
                       platform::MsgIcon::Information, platform::app::kTitle);
    }
  });
}

void frmMain::cmdPreview_Click() {
  platform::trap::Traced(kModule, "Sub cmdPreview_Click", [&] {
    const QModelIndex item = SelectedItem();
    if (item.isValid()) PlaySound(lvwFilesItems->At(item.row()).text.toStdString());
  });
}

void frmMain::cmdHelp_Click() {
  platform::trap::Traced(kModule, "Sub cmdHelp_Click", [&] {
    const std::string folder = platform::app::ApplicationFolder();
    platform::TheShell().Execute("Open", folder + "/help.htm", "", folder);
  });
}

void frmMain::cmdClose_Click() {
  platform::trap::Traced(kModule, "Sub cmdClose_Click", [&] { close(); });
}

void frmMain::Form_Unload() {
  platform::trap::Traced(kModule, "Sub Form_Unload", [&] {
    if (endProgram_) endProgram_();
  });
}

void frmMain::closeEvent(QCloseEvent* event) {
  // A disabled window cannot be closed: a batch is running.
  if (mbbusy) {
    event->ignore();
    return;
  }
  Form_Unload();
  event->accept();
}

}  // namespace windows
