// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a whole: start-up order, preview, help and close; the
// confirmation dialog and the message boxes of the Qt host.
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <cstdlib>

#include "WindowTestSupport.h"
#include "engine/AcidMode.h"
#include "engine/Confirm.h"
#include "engine/acidize.h"
#include "platform/RunTimeError.h"
#include "support/SettingsSandbox.h"
#include "support/TempDir.h"
#include "ui/QtUiHost.h"
#include "ui/Twips.h"
#include "ui/UpDown.h"
#include "ui/frmConfirmReadOnly.h"

using namespace window_tests;
using testing_support::TempDir;
using ui::frmConfirmReadOnly;
using ui::frmMain;

namespace {

// Switches this same executable into its child role: closeEndsTheProcess sets it to "button" or
// "box", and main() hands that value to ChildMain.
constexpr const char* kChildVariable = "QUORVANE_WINDOW_TEST_CHILD";

// A point on the text of list row `row` (the view lays its rows out lazily).
QPoint RowPoint(const MainWindowControls& c, int row) {
  // Lets pending layout finish first, as visualRect() would otherwise give a place the row does
  // not have yet.
  QCoreApplication::processEvents();
  const QRect rect = c.lvwFiles->visualRect(c.lvwFilesItems->index(row, 0));
  return {rect.left() + 30, rect.center().y()};
}

// A window that reports if its own closing steps ever run.
class OtherWindow : public QWidget {
 protected:
  // The parent test searches the child's output for this line. Output into a pipe is buffered, so
  // it is flushed at once to arrive however the process ends.
  void closeEvent(QCloseEvent* event) override {
    std::puts("other window closed");
    std::fflush(stdout);
    QWidget::closeEvent(event);
  }
};

// The child process of closeEndsTheProcess: a main window with its real end,
// another window loaded, then "&Close" or the close box.
int ChildMain(int argc, char** argv, const QString& how) {
  // No event loop is started here, so the process has to end inside the click or the close() call
  // itself. Getting past that prints a line and returns 3, and closeEndsTheProcess checks for
  // both.
  QApplication app(argc, argv);
  TestHosts hosts(RecordUi());
  ui::MainWindowHosts real = hosts.Get();
  real.endProgram = nullptr;  // the process really ends
  frmMain w(real);
  w.Show();
  OtherWindow other;
  other.show();
  QCoreApplication::processEvents();
  if (how == QLatin1String("button")) {
    MainWindowControls(w).cmdClose->click();
  } else {
    w.close();
  }
  std::puts("still running");
  return 3;
}

// Answers modal windows as they come: the confirmation dialog by `answer`,
// message boxes by OK (recording their texts).
class ModalAnswerer : public QObject {
 public:
  // A modal dialog blocks its caller in an event loop of its own, and this timer keeps firing
  // inside that loop. The object must therefore exist before the call that opens the dialog. With
  // a null answer, confirmation dialogs are left standing.
  explicit ModalAnswerer(std::function<void(frmConfirmReadOnly&)> answer)
      : answer_(std::move(answer)) {
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start(5);
  }
  // messages, details, captions, icons and endsProgram grow together, one entry for each box
  // answered, so equal indexes belong to the same box. A disabled box goes into disabledBoxes
  // alone.
  QStringList messages;
  QStringList details;
  QStringList captions;
  QList<QMessageBox::Icon> icons;
  QStringList disabledBoxes;
  QList<bool> endsProgram;  // would closing the box quit the application

 private:
  // Runs every 5 ms and handles at most the one modal window that is active then; a dialog opened
  // after it is met by a later poll.
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<frmConfirmReadOnly*>(modal)) {
      if (dialog->isVisible() && answer_) answer_(*dialog);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // A disabled box ignores clicks and would block for good, so it is noted and ended from
      // code. Tests then find its text in disabledBoxes instead of hanging.
      if (!box->isEnabled()) {
        disabledBoxes.append(box->text());
        box->done(0);
        return;
      }
      messages.append(box->text());
      details.append(box->detailedText());
      endsProgram.append(box->testAttribute(Qt::WA_QuitOnClose));
      captions.append(box->windowTitle());
      icons.append(box->icon());
      // A real click: a box that cannot take input would hang the program.
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }
  }
  std::function<void(frmConfirmReadOnly&)> answer_;
  QTimer timer_;
};

}  // namespace

// Each test gets new hosts that record messages, played files and opened pages instead of acting,
// plus a folder and a settings place of its own. Tests of real dialogs use a QtUiHost together
// with a ModalAnswerer. Only closeEndsTheProcess lets a window really end its process, and it does
// that in a child.
class WindowTest : public QObject {
  Q_OBJECT

 private:
  std::shared_ptr<UiLog> ui_;
  std::unique_ptr<TestHosts> hosts_;
  // played_ and opened_ share ownership of the records inside hosts_, so a test can set the
  // answers beforehand and read the calls afterwards.
  std::shared_ptr<Played> played_;
  std::shared_ptr<Opened> opened_;
  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<testing_support::SettingsSandbox> places_;

  // The qualified name is needed: inside the class a plain LoadedWindow would find this method,
  // not the helper.
  std::unique_ptr<frmMain> LoadedWindow() { return window_tests::LoadedWindow(*hosts_); }

 private slots:
  void init() {
    platform::trap::ResetForTests();
    ui_ = RecordUi();
    hosts_ = std::make_unique<TestHosts>(ui_);
    played_ = hosts_->played;
    opened_ = hosts_->opened;
    dir_ = std::make_unique<TempDir>();
    // A new sandbox for each test keeps the window size and column widths saved on closing from
    // reaching the next test.
    places_ = std::make_unique<testing_support::SettingsSandbox>();
  }
  // Some tests point the application folder at dir_, so that setting is replaced before the folder
  // goes away.
  void cleanup() {
    hosts_.reset();
    platform::app::OverrideApplicationFolder("");
    places_.reset();
    dir_.reset();
  }

  void startUpRunsInOrderBeforeShowing() {
    int pings = 0;
    // The ping needs the window, but the window is built from hosts that already contain the ping.
    // The pointer closes that circle and must be set before Show(), which runs the load.
    frmMain* shown = nullptr;
    ui::MainWindowHosts with = hosts_->Get();
    // A failed check in here leaves only the lambda, yet the test still counts as failed.
    with.usagePing = [&] {
      frmMain& w = *shown;
      const MainWindowControls c(w);
      ++pings;
      // The ping is the last step: everything before it is done, and the
      // window is not shown yet.
      QVERIFY(!w.isVisible());
      QCOMPARE(w.windowTitle(), QStringLiteral("Quorvane 2.3"));
      QVERIFY(c.optAcidProp[0]->isChecked());
      QVERIFY(!c.chkTempo->isEnabled());
      // An empty list is not without rows: it holds one placeholder row with the hint.
      QCOMPARE(Entries(w), QStringList{kPlaceholderText});
      QVERIFY(!c.cmdACIDize->isEnabled());
      QVERIFY(!c.cmdPreview->isEnabled());
    };
    frmMain w(with);
    shown = &w;
    // Created, not loaded: the caption has no version yet.
    QCOMPARE(w.windowTitle(), QStringLiteral("Quorvane"));
    QCOMPARE(pings, 0);
    w.Show();
    QVERIFY(w.isVisible());
    QCOMPARE(pings, 1);
    w.hide();
    w.Show();
    // Loading belongs to the first Show(); hiding and showing again does not repeat it.
    QCOMPARE(pings, 1);
    QCOMPARE(platform::trap::ErrorCount(), 0u);
    QVERIFY(ui_->shown.empty());
  }

  void failingPingEndsStartUpQuietly() {
    ui::MainWindowHosts with = hosts_->Get();
    with.usagePing = [] {
      throw platform::RunTimeError(platform::kErrPathNotFound, "modAppTrack", "no network");
    };
    // The error is caught in Form_Load and recorded once, without a message. As the ping is the
    // last step, the caption already has its version and the window still appears.
    frmMain w(with);
    w.Show();
    QVERIFY(w.isVisible());
    QCOMPARE(platform::trap::ErrorCount(), 1u);
    QCOMPARE(platform::trap::LastError().module, std::string("main"));
    QCOMPARE(platform::trap::LastError().procedure, std::string("Sub Form_Load"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Quorvane 2.3"));
    QVERIFY(ui_->shown.empty());
  }

  void proceduresAreTracedByTheirNames() {
    platform::app::OverrideApplicationFolder(dir_->Path());
    dir_->Write("FSCLIENT.INI", {'T', 'r', 'a', 'c', 'e', 'C', 'a', 'l', 'l', 's', '=', '1'});
    // Reset again now that the INI file is in place, and before the window loads, because
    // Form_Load is among the names looked for.
    platform::trap::ResetForTests();
    auto w = LoadedWindow();
    const MainWindowControls c(*w);
    w->Show();
    // Focus moves, and with them the LostFocus handlers below, depend on the window being active.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    Drop(*w, {QString::fromStdString(dir_->Write("a.wav", Wave()))});
    QTest::mouseClick(c.lvwFiles->viewport(), Qt::LeftButton, {}, RowPoint(c, 0));
    // Both boxes left by the focus (each is enabled by its own choice).
    c.optAcidProp[1]->setChecked(true);
    // Giving a box the focus and then passing it to the Help button is what fires its LostFocus
    // handler; setting a text would not do that.
    c.txtBeats->setFocus();
    c.cmdHelp->setFocus();
    c.optAcidProp[2]->setChecked(true);
    c.txtTempo->setFocus();
    c.cmdHelp->setFocus();
    c.updTempo->SetValue(120001);
    c.cmdPreview->click();
    c.cmdHelp->click();
    c.cmdACIDize->click();
    c.mnuFilesDelete->trigger();
    c.mnuFilesDeleteAll->trigger();
    c.cmdClose->click();
    // The dialog's handlers are called directly, without running it modally. Button 2 is "&No",
    // whose code is also 2, and reading Result() here is what puts its property into the trace.
    frmConfirmReadOnly dialog;
    dialog.Form_Activate();
    dialog.cmdConfirm_Click(2);
    QCOMPARE(dialog.Result(), 2);
    const Bytes log = TempDir::Read(places_->LogFolder() + "/fsclient-trace.log");
    const QString trace = QString::fromUtf8(reinterpret_cast<const char*>(log.data()),
                                            static_cast<qsizetype>(log.size()));
    // Each name must appear after "enter " somewhere in the log; the order of the calls is not
    // checked.
    for (const char* name : {"main.Sub Form_Load",
                             "main.Sub optAcidProp_Click",
                             "main.Sub ListviewReset",
                             "main.Sub RefreshForm",
                             "main.Property (Get) Busy",
                             "main.Function ListOK",
                             "main.Sub lvwFiles_OLEDragDrop",
                             "main.Sub lvwFiles_ItemClick",
                             "main.Sub lvwFiles_MouseDown",
                             "main.Sub txtBeats_LostFocus",
                             "main.Sub txtTempo_LostFocus",
                             "main.Sub updTempo_Change",
                             "main.Sub cmdPreview_Click",
                             "main.Sub PlaySound",
                             "main.Sub cmdHelp_Click",
                             "main.Sub cmdACIDize_Click",
                             "main.Sub Acidize",
                             "main.Property (Let) Busy",
                             "main.Sub mnuFilesDelete_Click",
                             "main.Sub mnuFilesDeleteAll_Click",
                             "main.Sub cmdClose_Click",
                             "main.Sub Form_Unload",
                             "CRO.Sub Form_Activate",
                             "CRO.Sub cmdConfirm_Click",
                             "CRO.Property (Get) Result"}) {
      QVERIFY2(trace.contains(QStringLiteral("enter ") + name), name);
    }
    QCOMPARE(platform::trap::CallDepth(), 0u);
  }

  void foundFilesAreTraced() {
    platform::app::OverrideApplicationFolder(dir_->Path());
    dir_->Write("FSCLIENT.INI", {'T', 'r', 'a', 'c', 'e', 'C', 'a', 'l', 'l', 's', '=', '1'});
    platform::trap::ResetForTests();
    auto w = LoadedWindow();
    dir_->Write("d/x.wav", Wave());
    // The log is read right after this, so the test relies on Drop returning only when the folder
    // has been walked and its files taken.
    Drop(*w, {QString::fromStdString(*dir_ / "d")});
    const Bytes log = TempDir::Read(places_->LogFolder() + "/fsclient-trace.log");
    // The walk on its worker thread as well as the window taking its files.
    const std::string trace(log.begin(), log.end());
    for (const char* procedure :
         {"enter EnumFolders.Sub EnumFiles", "enter main.Sub TakeFoundFiles"}) {
      QVERIFY2(trace.find(procedure) != std::string::npos, procedure);
    }
  }

  // The window grows, never below its design size; the list takes the
  // extra room while the panel and the buttons keep their places.
  void windowGrowsAndTheListTakesTheRoom() {
    auto w = LoadedWindow();
    w->Show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(w->maximumSize().width() > w->minimumSize().width());
    QVERIFY(w->width() >= w->minimumWidth() && w->height() >= w->minimumHeight());
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    const MainWindowControls c(*w);
    // A default button would react to Enter while the focus is elsewhere in the window.
    for (QPushButton* b : {c.cmdACIDize, c.cmdHelp, c.cmdClose, c.cmdPreview}) {
      QVERIFY(!b->isDefault());
    }
    const QRect list = c.lvwFiles->geometry();
    const QRect frame = c.Frame1->geometry();
    const QRect button = c.cmdPreview->geometry();
    w->resize(w->width() + 200, w->height() + 150);
    QCoreApplication::processEvents();
    // adjusted() moves only the right and bottom edges here, so the corner must stay put: a list
    // of 400x300 has to become 600x450.
    QCOMPARE(c.lvwFiles->geometry(), list.adjusted(0, 0, 200, 150));
    QCOMPARE(c.Frame1->geometry(), frame);
    QCOMPARE(c.cmdPreview->geometry(), button);
  }

  // The first start opens wide enough to show every column (on a 1366x768
  // screen: the suite runs there too) and stays on the screen; the next
  // start takes the size, place and column widths the window was closed with.
  void firstStartShowsEveryColumnAndRemembers() {
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // Printed so that the log tells whether the column checks below, which need a width of 1366,
    // were run.
    qInfo("screen %dx%d", room.width(), room.height());
    QSize closedSize;
    int folderWidth = 0;
    {
      // The block destroys the first window before the second is loaded, so whatever the second
      // one knows has come through the saved settings.
      auto w = LoadedWindow();
      w->Show();
      QVERIFY(QTest::qWaitForWindowExposed(w.get()));
      const MainWindowControls c(*w);
      QVERIFY(room.contains(w->frameGeometry()));
      if (room.width() >= 1366) {
        // The header's length is the sum of its visible columns; within the viewport's width
        // nothing has to be scrolled sideways.
        QVERIFY2(c.lvwFiles->header()->length() <= c.lvwFiles->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2")
                                .arg(c.lvwFiles->header()->length())
                                .arg(c.lvwFiles->viewport()->width())));
        QVERIFY(c.lvwFiles->columnWidth(ui::FileListModel::kName) >=
                c.lvwFiles->fontMetrics().horizontalAdvance(QStringLiteral("Bass Loop 07.wav")));
        // Own values add the To write column: it fits too.
        c.optAcidProp[1]->setChecked(true);
        c.chkOwn[0]->setChecked(true);
        QTRY_VERIFY(!c.lvwFiles->isColumnHidden(ui::FileListModel::kToWrite));
        QVERIFY2(c.lvwFiles->header()->length() <= c.lvwFiles->viewport()->width(),
                 qPrintable(QStringLiteral("with To write: %1 > %2")
                                .arg(c.lvwFiles->header()->length())
                                .arg(c.lvwFiles->viewport()->width())));
        c.chkOwn[0]->setChecked(false);
      }
      // Odd amounts above the minimum, so the restored size cannot be mistaken for the minimum
      // itself.
      w->resize(w->minimumWidth() + 31, w->minimumHeight() + 17);
      c.lvwFiles->setColumnWidth(ui::FileListModel::kFolder, 123);
      closedSize = w->size();
      // Read back instead of assuming 123, since a header may hold a column to a minimum width.
      folderWidth = c.lvwFiles->columnWidth(ui::FileListModel::kFolder);
      w->close();
      QCOMPARE(hosts_->closes, 1);
    }
    auto again = LoadedWindow();
    again->Show();
    QVERIFY(QTest::qWaitForWindowExposed(again.get()));
    QCOMPARE(again->size(), closedSize);
    QCOMPARE(MainWindowControls(*again).lvwFiles->columnWidth(ui::FileListModel::kFolder),
             folderWidth);
  }

  // Column widths saved by a version with other columns (no column count
  // beside them) are not laid onto these: every column starts afresh, none
  // is hidden that should show.
  void columnsSavedForOtherColumnsStartAfresh() {
    int folderWidth = 0;
    {
      auto w = LoadedWindow();
      w->Show();
      QVERIFY(QTest::qWaitForWindowExposed(w.get()));
      const MainWindowControls c(*w);
      // The width of a fresh start, noted before it is changed. The second window must come back
      // to this value and not to the one 77 wider.
      folderWidth = c.lvwFiles->columnWidth(ui::FileListModel::kFolder);
      c.lvwFiles->setColumnWidth(ui::FileListModel::kFolder, folderWidth + 77);
      c.lvwFiles->setColumnHidden(ui::FileListModel::kFormat, true);
      w->close();
    }
    {
      // The block ends the QSettings object, which writes the change to disk before the next
      // window reads the file.
      QSettings ini(QString::fromStdString(places_->PersonalFolder() + "/window.ini"),
                    QSettings::IniFormat);
      // Makes sure the window really saves this key, so that removing it changes something.
      QVERIFY(ini.contains(QStringLiteral("window/columnCount")));
      ini.remove(QStringLiteral("window/columnCount"));
    }
    auto again = LoadedWindow();
    again->Show();
    QVERIFY(QTest::qWaitForWindowExposed(again.get()));
    const MainWindowControls c(*again);
    QCOMPARE(c.lvwFiles->columnWidth(ui::FileListModel::kFolder), folderWidth);
    QVERIFY(!c.lvwFiles->isColumnHidden(ui::FileListModel::kFormat));
    QVERIFY(!c.lvwFiles->isColumnHidden(ui::FileListModel::kSampler));
  }

  // Alt and a letter must reach exactly one control: a key shared by two only
  // moves the focus between them, and the Enter that follows presses
  // whichever got it. Every control and every menu the window holds now is
  // walked, so a control added later is held to this too.
  void everyAccessKeyIsUnique() {
    auto w = LoadedWindow();
    // Finds the letter after the first single ampersand, in upper case so that "&p" and "&P"
    // clash. A doubled ampersand stands for the character itself and is skipped as a pair: "A &&
    // &B" gives B. The bound i + 1 keeps a trailing ampersand from reading past the end; a text
    // without a key gives a null QChar.
    auto keyOf = [](const QString& text) -> QChar {
      for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
          ++i;
          continue;
        }
        return text[i + 1].toUpper();
      }
      return {};
    };
    QMap<QChar, QStringList> window;
    int controls = 0;
    for (QWidget* widget : w->findChildren<QWidget*>()) {
      // Children that are windows of their own have their own access keys and cannot clash with
      // this one's.
      if (widget->window() != w.get()) continue;
      QString text;
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
      if (auto* box = qobject_cast<QGroupBox*>(widget)) text = box->title();
      // A label's key does something only when it has a buddy to pass the focus to, so other
      // labels do not count.
      if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy()) {
        text = label->text();
      }
      const QChar key = keyOf(text);
      if (key.isNull()) continue;
      ++controls;
      // Keeps the object name and text of each holder of a key, so a failure names the controls
      // that share it.
      window[key].append(widget->objectName() + QStringLiteral(" \"") + text + '"');
    }
    // Guards against a walk that finds nothing, which would pass the uniqueness check without
    // testing anything.
    QVERIFY(controls >= 8);
    for (auto it = window.cbegin(); it != window.cend(); ++it) {
      QVERIFY2(it.value().size() == 1,
               qPrintable(
                   QStringLiteral("Alt+%1 is shared by %2").arg(it.key(), it.value().join(", "))));
    }
    int menus = 0;
    for (QMenu* menu : w->findChildren<QMenu*>()) {
      ++menus;
      // A new map for each menu, as the same letter may serve in two different menus.
      QMap<QChar, QStringList> items;
      for (QAction* action : menu->actions()) {
        const QChar key = keyOf(action->text());
        if (!key.isNull()) items[key].append(action->text());
      }
      for (auto it = items.cbegin(); it != items.cend(); ++it) {
        QVERIFY2(it.value().size() == 1,
                 qPrintable(QStringLiteral("in %1, %2 is shared by %3")
                                .arg(menu->objectName(), it.key(), it.value().join(", "))));
      }
    }
    QVERIFY(menus >= 1);
  }

  // What the player answers, then the message (none when it plays).
  void preview_data() {
    QTest::addColumn<platform::PlayResult>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("plays") << platform::PlayResult::Playing << "";
    QTest::newRow("no audio device")
        << platform::PlayResult::NoOutputDevice
        << "Quorvane cannot play file %1: no audio output device was found.";
    QTest::newRow("format cannot be played")
        << platform::PlayResult::UnplayableFormat
        << "Quorvane cannot play file %1: its format cannot be played.";
    QTest::newRow("anything else")
        << platform::PlayResult::Failed << "Quorvane experienced an unknown error playing file %1.";
  }
  void preview() {
    QFETCH(platform::PlayResult, result);
    QFETCH(QString, message);
    played_->result = result;
    auto w = LoadedWindow();
    w->Show();
    const std::string path = dir_->Write("a.wav", Wave());
    // The wanted file is dropped second and so stands in row 1. Playing the first row instead of
    // the selected one would give the wrong path below.
    Drop(*w, {QString::fromStdString(dir_->Write("b.wav", Wave())), QString::fromStdString(path)});
    const MainWindowControls c(*w);
    QTest::mouseClick(c.lvwFiles->viewport(), Qt::LeftButton, {}, RowPoint(c, 1));
    QVERIFY(c.cmdPreview->isEnabled());
    QTest::mouseClick(c.cmdPreview, Qt::LeftButton);
    QCOMPARE(played_->paths, std::vector<std::string>{path});
    if (message.isEmpty()) {
      QVERIFY(ui_->shown.empty());
    } else {
      QCOMPARE(ui_->shown.size(), size_t{1});
      QCOMPARE(ui_->shown[0].text, message.arg(QString::fromStdString(path)).toStdString());
      QCOMPARE(ui_->shown[0].icon, platform::MsgIcon::Information);
      QCOMPARE(ui_->shown[0].caption, std::string("Quorvane"));
    }
  }

  // While a file plays, "&Preview" reads "Sto&p": pressing it, Escape,
  // clearing that row or the whole list stop it; a second press never starts
  // the file over. A file played to its end gives the button back.
  void previewStops_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("the button") << "button";
    QTest::newRow("its access key") << "alt+p";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("clearing its row") << "clear";
    QTest::newRow("clearing the list") << "clear all";
    QTest::newRow("played to its end") << "end";
  }
  void previewStops() {
    QFETCH(QString, how);
    played_->result = platform::PlayResult::Playing;
    auto w = LoadedWindow();
    w->Show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    const std::string path = dir_->Write("long.wav", Wave());
    Drop(*w, {QString::fromStdString(path), QString::fromStdString(dir_->Write("b.wav", Wave()))});
    const MainWindowControls c(*w);
    QTest::mouseClick(c.lvwFiles->viewport(), Qt::LeftButton, {}, RowPoint(c, 0));
    QTest::mouseClick(c.cmdPreview, Qt::LeftButton);
    QVERIFY(played_->playing);
    QCOMPARE(c.cmdPreview->text(), QStringLiteral("Sto&p"));
    // Another row does not stop it, nor take the button away.
    QTest::mouseClick(c.lvwFiles->viewport(), Qt::LeftButton, {}, RowPoint(c, 1));
    QVERIFY(played_->playing);
    QVERIFY(c.cmdPreview->isEnabled());
    // Back to the playing row, because the "clear" case removes the selected row and must hit the
    // one being played.
    QTest::mouseClick(c.lvwFiles->viewport(), Qt::LeftButton, {}, RowPoint(c, 0));
    if (how == QLatin1String("button")) {
      QTest::mouseClick(c.cmdPreview, Qt::LeftButton);
    } else if (how == QLatin1String("alt+p")) {
      QTest::keyClick(w.get(), Qt::Key_P, Qt::AltModifier);
    } else if (how == QLatin1String("escape")) {
      QTest::keyClick(c.lvwFiles, Qt::Key_Escape);
    } else if (how == QLatin1String("clear")) {
      c.mnuFilesDelete->trigger();
    } else if (how == QLatin1String("clear all")) {
      c.mnuFilesDeleteAll->trigger();
    } else {
      // The file ends by itself: the flag falls without a stop call, and the window has to notice
      // that on its own.
      played_->playing = false;
    }
    QTRY_VERIFY(!played_->playing);
    // Waited for, since after a file's own end the button changes only once the window has
    // noticed.
    QTRY_COMPARE(c.cmdPreview->text(), QStringLiteral("&Preview"));
    QCOMPARE(played_->paths.size(), size_t{1});
    // A file that ended by itself needs no stop; each other way must ask for it exactly once.
    QCOMPARE(played_->stops, how == QLatin1String("end") ? 0 : 1);
    QVERIFY(ui_->shown.empty());
  }

  // The player gets the file's own bytes; the message shows them decoded.
  void previewOfANameThatIsNotUtf8() {
    played_->result = platform::PlayResult::UnplayableFormat;
    auto w = LoadedWindow();
    w->Show();
    // The bytes E9 and FF do not form valid UTF-8 here. The space and the dot after them also end
    // the hex escapes, which would otherwise take in any hex digits that followed.
    const std::string path = dir_->Write("Caf\xe9 loops/bad\xff.wav", Wave());
    // Dropped as raw bytes, because passing the name through a QString would already replace the
    // two bytes.
    DropBytes(*w, {QByteArray::fromStdString(path)});
    const MainWindowControls c(*w);
    QTest::mouseClick(c.lvwFiles->viewport(), Qt::LeftButton, {}, RowPoint(c, 0));
    QTest::mouseClick(c.cmdPreview, Qt::LeftButton);
    QCOMPARE(played_->paths, std::vector<std::string>{path});
    QCOMPARE(ui_->shown.size(), size_t{1});
    // U+FFFD is the replacement character that decoding puts in place of invalid bytes.
    QVERIFY(QString::fromStdString(ui_->shown[0].text).contains(QChar(0xFFFD)));
  }

  // A click beside the rows takes the selection away but leaves
  // "&Preview" enabled: pressed then, it plays nothing.
  void previewWithNothingSelectedDoesNothing() {
    auto w = LoadedWindow();
    w->Show();
    Drop(*w, {QString::fromStdString(dir_->Write("a.wav", Wave()))});
    const MainWindowControls c(*w);
    QTest::mouseClick(c.lvwFiles->viewport(), Qt::LeftButton, {}, RowPoint(c, 0));
    // Five pixels above the lower edge of the viewport, which is below the single row.
    QTest::mouseClick(c.lvwFiles->viewport(), Qt::LeftButton, {},
                      QPoint(5, c.lvwFiles->viewport()->height() - 5));
    QVERIFY(!c.lvwFiles->selectionModel()->hasSelection());
    QVERIFY(c.cmdPreview->isEnabled());
    QTest::mouseClick(c.cmdPreview, Qt::LeftButton);
    QVERIFY(played_->paths.empty());
    QVERIFY(ui_->shown.empty());
  }

  void helpOpensThePageBesideTheProgram() {
    platform::app::OverrideApplicationFolder(dir_->Path());
    auto w = LoadedWindow();
    w->Show();
    QTest::mouseClick(MainWindowControls(*w).cmdHelp, Qt::LeftButton);
    const std::string folder = dir_->Path();
    QCOMPARE(opened_->calls.size(), size_t{1});
    // The page's path is built from the application folder, which is also passed as the last item.
    // The call is made although the page does not exist.
    QCOMPARE(opened_->calls[0],
             (std::vector<std::string>{"Open", folder + "/help.htm", "", folder}));
    // No help.htm there: the program says nothing.
    QVERIFY(ui_->shown.empty());
    QCOMPARE(platform::trap::ErrorCount(), 0u);
  }

  // A desktop without a viewer for the page: the page opens in a window of
  // the program's own, above the main window; without a page nothing opens.
  void helpWithoutAViewerOpensOwnWindow() {
    platform::app::OverrideApplicationFolder(dir_->Path());
    opened_->noViewer = true;
    auto w = LoadedWindow();
    w->Show();
    // First press without a page: the fallback must not open an empty window.
    QTest::mouseClick(MainWindowControls(*w).cmdHelp, Qt::LeftButton);
    QVERIFY(!w->findChild<QTextBrowser*>(QStringLiteral("helpWindow")));

    dir_->Write("help.htm", Bytes{'<', 't', 'i', 't', 'l', 'e', '>', 'Q', ' ', 'H', 'e', 'l',
                                  'p', '<', '/', 't', 'i', 't', 'l', 'e', '>', 'H', 'i'});
    QTest::mouseClick(MainWindowControls(*w).cmdHelp, Qt::LeftButton);
    // The help window is a child of the main window, so findChild reaches it by its object name,
    // yet it is a window of its own with the page's title as its caption.
    auto* help = w->findChild<QTextBrowser*>(QStringLiteral("helpWindow"));
    QVERIFY(help);
    QVERIFY(help->isVisible() && help->isWindow());
    QCOMPARE(help->windowTitle(), QStringLiteral("Q Help"));
    QVERIFY(help->toPlainText().contains(QStringLiteral("Hi")));
    QVERIFY(ui_->shown.empty());
    // Escape closes it, as it closes any window of its kind.
    help->activateWindow();
    // The Escape key has to arrive in an active help window; the main window must stay open
    // afterwards.
    QVERIFY(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help, Qt::Key_Escape);
    QTRY_VERIFY(!help->isVisible());
    QVERIFY(w->isVisible());
  }

  // The empty list's hint is read whole: it is not cut at the name's column.
  void emptyListHintIsReadWhole() {
    auto w = LoadedWindow();
    w->Show();
    const MainWindowControls c(*w);
    QCoreApplication::processEvents();
    // The rectangle of the first column's item has to hold the whole text, so the placeholder
    // cannot be limited to a column narrower than the hint.
    const QRect rect = c.lvwFiles->visualRect(c.lvwFilesItems->index(0, 0));
    const int needed = c.lvwFiles->fontMetrics().horizontalAdvance(kPlaceholderText);
    QVERIFY2(rect.width() >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(rect.width()).arg(needed)));
  }

  // Enter on a focused button presses it, as Space does.
  void enterPressesTheFocusedButton() {
    platform::app::OverrideApplicationFolder(dir_->Path());
    auto w = LoadedWindow();
    w->Show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QPushButton* help = MainWindowControls(*w).cmdHelp;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
      help->setFocus();
      QTest::keyClick(help, key);
      // The expected count rises by one with each key: 1 after Return, 2 after Enter on the
      // keypad, 3 after Space. A key that pressed the button twice would show here as well.
      QTRY_COMPARE(opened_->calls.size(), size_t(key == Qt::Key_Return  ? 1
                                                 : key == Qt::Key_Enter ? 2
                                                                        : 3));
    }
  }

  void closeEndsTheProgram_data() {
    QTest::addColumn<bool>("button");
    QTest::newRow("&Close") << true;
    QTest::newRow("close box") << false;
  }
  void closeEndsTheProgram() {
    QFETCH(bool, button);
    auto w = LoadedWindow();
    w->Show();
    // With a second window still open, Qt would not quit by itself when the main window closes, so
    // the recorded end has to come from the main window.
    OtherWindow other;
    other.show();
    if (button) {
      QTest::mouseClick(MainWindowControls(*w).cmdClose, Qt::LeftButton);
    } else {
      w->close();
    }
    QCOMPARE(hosts_->closes, 1);
  }

  void closeEndsTheProcess_data() { closeEndsTheProgram_data(); }
  void closeEndsTheProcess() {
    QFETCH(bool, button);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVariable, button ? "button" : "box");
    // The offscreen platform lets the child run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    // Starts this same test program without arguments; the variable set above makes it run
    // ChildMain instead of the tests.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // Zero tells a proper end from ChildMain returning 3 after a close that did not end the
    // process.
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(!out.contains("still running"), out.constData());
    // The end does not go through the other windows: their close events must not run.
    QVERIFY2(!out.contains("other window closed"), out.constData());
  }

  // How the question is answered, then the code returned.
  void confirmation_data() {
    // A digit in "how" is an index into cmdConfirm and not the code returned: index 1, "Yes to
    // &All", gives 3. Closing by the window frame counts as No with 2, whereas Esc and Cancel both
    // give -1.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("code");
    QTest::newRow("Enter") << "enter" << 1;
    QTest::newRow("Esc") << "escape" << -1;
    QTest::newRow("&Yes") << "0" << 1;
    QTest::newRow("Yes to &All") << "1" << 3;
    QTest::newRow("&No") << "2" << 2;
    QTest::newRow("Cancel") << "3" << -1;
    QTest::newRow("window frame") << "frame" << 2;
  }
  void confirmation() {
    QFETCH(QString, how);
    QFETCH(int, code);
    ui::QtUiHost qtUi;
    QString title;
    QString message;
    QStringList captions;
    ModalAnswerer answerer([&](frmConfirmReadOnly& dialog) {
      title = dialog.windowTitle();
      message = dialog.lblMessage->text();
      for (QPushButton* b : dialog.cmdConfirm) captions.append(b->text());
      QVERIFY(dialog.cmdConfirm[0]->isDefault());
      if (how == "enter") {
        QTest::keyClick(&dialog, Qt::Key_Return);
      } else if (how == "escape") {
        QTest::keyClick(&dialog, Qt::Key_Escape);
      } else if (how == "frame") {
        dialog.close();
      } else {
        dialog.cmdConfirm[static_cast<size_t>(how.toInt())]->click();
      }
    });
    ui::DialogPrompter prompter(qtUi);
    // Each question starts from no answer.
    for (int question = 0; question < 2; ++question) {
      // The call returns only when the answerer has dealt with the dialog. Asking twice would
      // reveal a result kept from the first question.
      QCOMPARE(engine::GetConfirmReadOnly(prompter, "Confirm Acidizing", "Re-tag 'x.wav'?"), code);
    }
    QCOMPARE(title, QStringLiteral("Confirm Acidizing"));
    QCOMPARE(message, QStringLiteral("Re-tag 'x.wav'?"));
    // Two questions add the four captions at least twice, so only the first four are compared.
    QCOMPARE(captions.mid(0, 4), (QStringList{"&Yes", "Yes to &All", "&No", "Cancel"}));
    // A loose bound that catches dialogs piling up after being answered.
    QVERIFY(QApplication::topLevelWidgets().size() < 10);
  }

  // Message length, then whether the dialog keeps the buttons' width.
  void confirmationWidth_data() {
    QTest::addColumn<int>("length");
    QTest::newRow("short message") << 10;
    QTest::newRow("long message") << 45;
  }
  void confirmationWidth() {
    QFETCH(int, length);
    ui::QtUiHost qtUi;
    QRect frame;
    QRect label;
    ModalAnswerer answerer([&](frmConfirmReadOnly& dialog) {
      // The width is set when the dialog becomes active: measure after that.
      if (!dialog.isActiveWindow()) return;
      frame = dialog.frameGeometry();
      label = dialog.lblMessage->geometry();
      dialog.cmdConfirm[2]->click();
    });
    ui::DialogPrompter prompter(qtUi);
    QCOMPARE(engine::GetConfirmReadOnly(prompter, "Confirm Acidizing", std::string(length, 'W')),
             2);
    using namespace ui::twips;
    // The width the row of buttons needs, converted from twips; the dialog never gets narrower
    // than this.
    const int buttons = ToPixelsX(7005);
    // QRect::right() is the last pixel inside, so one is added: a label at 10 and 100 wide has
    // right() 109 and ends at 110.
    const bool wide = label.right() + 1 >= buttons;
    // Ties the measured case to the data rows: 10 letters must keep the buttons' width and 45 must
    // widen the dialog.
    QCOMPARE(wide, length > 20);
    // A wide dialog ends 20 pixels after its label. The same number then gives the centred
    // position on the screen.
    const int expected = wide ? label.right() + 1 + 20 : buttons;
    QCOMPARE(frame.width(), expected);
    QCOMPARE(frame.x(), (QGuiApplication::primaryScreen()->geometry().width() - expected) / 2);
  }

  // The re-tag question in the window's dialog: its words, then what the
  // file holds now on lines of their own, all above the buttons.
  void retagQuestionShowsWhatTheFileHolds() {
    ui::QtUiHost qtUi;
    QString message;
    QRect label;
    QRect button;
    QSize size;
    ModalAnswerer answerer([&](frmConfirmReadOnly& dialog) {
      message = dialog.lblMessage->text();
      label = dialog.lblMessage->geometry();
      button = dialog.cmdConfirm[2]->geometry();
      size = dialog.size();
      dialog.cmdConfirm[2]->click();
    });
    std::optional<engine::clsAcidSettings> held(std::in_place);
    held->SetMode(engine::kModeLoopWithRoot);
    held->SetMidiBase(60);
    held->SetLoopBeats(8);
    held->SetTempo(120.0f);
    // A pointer to an empty optional means that the file was read and has no tag. That differs
    // from leaving the argument out, where the message is the question alone.
    const std::optional<engine::clsAcidSettings> noTag;
    ui::DialogPrompter prompter(qtUi);
    const std::string question = "Are you sure you want to re-Acidize the file 'x.wav'?";
    // Note 60 appears as root C and the tempo with three decimals. The answerer presses button 2,
    // hence the code 2.
    QCOMPARE(engine::GetConfirmReadOnly(prompter, "Confirm Acidizing", question, &held), 2);
    QCOMPARE(message, QString::fromStdString(question) +
                          "\n\nIt holds: loop, 8 beats, root C, 120.000 BPM.");
    QVERIFY2(label.bottom() < button.top(), "the question runs into the buttons");
    QVERIFY(button.bottom() < size.height());
    // A file with only a sampler chunk says so.
    QCOMPARE(engine::GetConfirmReadOnly(prompter, "Confirm Acidizing", question, &noTag), 2);
    // The answerer ran again for the second question and replaced the message taken from the
    // first.
    QVERIFY(message.endsWith(QStringLiteral("It holds: no acid tag, only sampler data.")));
  }

  // A file deep in a sample pack's folders: the question is broken into lines
  // that fit the screen, every character kept, the buttons below it all.
  void aLongPathStaysOnTheScreen() {
    ui::QtUiHost qtUi;
    QString message;
    QRect frame;
    QRect label;
    QRect button;
    ModalAnswerer answerer([&](frmConfirmReadOnly& dialog) {
      if (!dialog.isActiveWindow()) return;
      message = dialog.lblMessage->text();
      frame = dialog.frameGeometry();
      label = dialog.lblMessage->geometry();
      button = dialog.cmdConfirm[2]->geometry();
      dialog.cmdConfirm[2]->click();
    });
    // The folder names contain spaces and carry the path's current length as a number, so they
    // differ from one another; the loop adds them until there are at least 400 characters.
    std::string path = "/home/producer/Samples";
    while (path.size() < 400) path += "/Deep House Essentials Vol " + std::to_string(path.size());
    path += "/" + std::string(120, 'X') + ".wav";  // no space to break at
    const std::string question = "Are you sure you want to re-Acidize the file '" + path + "'?";
    std::optional<engine::clsAcidSettings> held(std::in_place);
    held->SetMode(engine::kModeLoopWithRoot);
    held->SetMidiBase(60);
    held->SetLoopBeats(8);
    held->SetTempo(120.0f);
    ui::DialogPrompter prompter(qtUi);
    QCOMPARE(engine::GetConfirmReadOnly(prompter, "Confirm Acidizing", question, &held), 2);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.contains(frame), "the dialog reaches off the screen");
    QVERIFY(label.right() < frame.width());
    QVERIFY2(label.bottom() < button.top(), "the question runs into the buttons");
    // Two line breaks already stand before "It holds", so more than three means that the question
    // itself was broken at least twice.
    QVERIFY(message.count(QLatin1Char('\n')) > 3);
    // Line breaks may only be added, never put in place of a space: with them removed, the exact
    // text must remain. The break before "It holds" goes too, so the two parts meet without a
    // space.
    QCOMPARE(QString(message).remove(QLatin1Char('\n')),
             QString::fromStdString(question) + "It holds: loop, 8 beats, root C, 120.000 BPM.");
  }

  void messageBoxTakesInputOverDisabledWindow() {
    ui::QtUiHost qtUi;
    auto w = LoadedWindow();
    w->Show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->setEnabled(false);  // as during a batch
    // No confirmation dialog is expected here, so there is no answer for one; message boxes are
    // still handled.
    ModalAnswerer answerer(nullptr);
    qtUi.MsgBox("error!", platform::MsgIcon::None, platform::app::kTitle);
    QCOMPARE(answerer.disabledBoxes, QStringList());
    QCOMPARE(answerer.messages, QStringList{"error!"});
    QCOMPARE(answerer.icons, QList<QMessageBox::Icon>{QMessageBox::NoIcon});
    // The box must not count as a window whose closing quits the application.
    QCOMPARE(answerer.endsProgram, QList<bool>{false});
  }

  void batchAsksThroughTheDialog() {
    ui::QtUiHost qtUi;
    // Real dialogs for the questions and messages, but still the recording player and shell.
    auto w = std::make_unique<frmMain>(
        ui::MainWindowHosts{qtUi, hosts_->player, hosts_->shell, {}, [] {}, {}});
    w->Show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    const std::string path = dir_->Write("ro.wav", Wave());
    // Taking away the owner's write permission is what brings up the read-only question.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // Twelve zero bytes have no RIFF header, so this file fails. It is dropped first so that its
    // failure is counted before the second file's question cancels the batch.
    const std::string bad = dir_->Write("bad.wav", Bytes(12, 0));
    Drop(*w, {QString::fromStdString(bad), QString::fromStdString(path)});
    QString asked;
    ModalAnswerer answerer([&](frmConfirmReadOnly& dialog) {
      asked = dialog.lblMessage->text();
      // Escape cancels the whole batch, and the file asked about counts as skipped: 1 failed and 1
      // skipped in the closing box.
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    MainWindowControls(*w).cmdACIDize->click();
    QCOMPARE(asked, "Are you sure you want to Acidize the read-only file '" +
                        QString::fromStdString(path) + "'?");
    // The failing file shows no box of its own: the closing box counts it
    // and names it in its details.
    QCOMPARE(answerer.disabledBoxes, QStringList());
    QCOMPARE(answerer.messages,
             QStringList{"Operation cancelled. 0 tagged, 0 finished, 1 skipped, 1 failed."});
    QVERIFY2(answerer.details[0].contains(QString::fromStdString(bad) + ": "),
             qPrintable(answerer.details[0]));
    QCOMPARE(answerer.captions, (QStringList{"Quorvane"}));
    QCOMPARE(answerer.icons, (QList<QMessageBox::Icon>{QMessageBox::Information}));
    // The cancelled file must not have been tagged, and the window, disabled during the batch,
    // must take input again.
    QVERIFY(!engine::ReadAcidChunk(path).has_value());
    QVERIFY(w->isEnabled());
  }
};

int main(int argc, char** argv) {
  // Checked before the QApplication below is made: ChildMain creates its own, and a process may
  // hold only one at a time.
  if (const char* how = std::getenv(kChildVariable)) {
    return ChildMain(argc, argv, QString::fromLatin1(how));
  }
  QApplication app(argc, argv);
  WindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_window.moc"
