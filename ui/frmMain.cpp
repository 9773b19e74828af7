// The main window as a whole: controls and layout, start-up, preview, help
// and close. The panel, the list and the batch live in frmMain_*.cpp.
#include "ui/frmMain.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/AppInfo.h"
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
  // The analysis status sits in the margin below the list.
  const int statusHeight = std::min(marginY, lblAnalysis->sizeHint().height());
  lblAnalysis->setGeometry(marginX,
                           lvwFiles->geometry().bottom() + 1 + (marginY - statusHeight) / 2,
                           lvwFiles->width(), statusHeight);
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

void frmMain::cmdPreview_Click() {
  platform::trap::Traced(kModule, "Sub cmdPreview_Click", [&] {
    const QModelIndex item = SelectedItem();
    if (!item.isValid()) return;
    const QByteArray key = lvwFilesItems->Key(item.row());
    // With its own beats: heard with them first.
    if (!PreviewWithClicks(key)) PlaySound(key.toStdString());
  });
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
  // A disabled window cannot be closed: a batch is running.
  if (mbbusy) {
    event->ignore();
    return;
  }
  Form_Unload();
  event->accept();
}

}  // namespace ui
