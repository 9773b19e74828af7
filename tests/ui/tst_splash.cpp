// SPDX-License-Identifier: GPL-3.0-or-later
// The splash window: its labels, its look, and the one tick that shows the
// main window and unloads the splash.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "WindowTestSupport.h"
#include "platform/AppInfo.h"
#include "platform/RunTimeError.h"
#include "platform/trap.h"
#include "support/TempDir.h"
#include "ui/frmMain.h"
#include "ui/frmSplash.h"

using ui::frmSplash;

namespace {

// Replaces both outside effects: the company name is the given text and showing the main window
// does nothing. The lambda holds its own copy of the string, so the seams may outlive the
// argument.
frmSplash::Seams WithCompany(std::string company) {
  frmSplash::Seams seams;
  seams.companyName = [company] { return company; };
  seams.showMainWindow = [] {};
  return seams;
}

// Delivers waiting deferred deletions at once, for any receiver since the first argument is null.
// The tests that tick by hand call it before asking a QPointer whether the splash is gone.
void FlushDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// Two ways of holding the splash are used. Where no tick, click or key runs, a unique_ptr owns it;
// where the splash unloads itself, a QPointer merely watches, because an owning pointer would
// delete it a second time. The seams let a test count, fail or re-enter the step that shows the
// main window.
class SplashTest : public QObject {
  Q_OBJECT

 private slots:
  // The trap's error count and last error are shared by the whole process, so without this an
  // error from one test would show up in the next one's counts.
  void init() { platform::trap::ResetForTests(); }

  void loadErrorLeavesLabel1() {
    // Both labels are designed as "Label1"; the load handler replaces them.
    frmSplash::Seams seams = WithCompany("x");
    // The exception is raised inside the constructor's load and must not leave it. The version
    // label is already replaced by then while the company label keeps its design text, which fixes
    // the order of the two steps.
    seams.companyName = []() -> std::string {
      throw platform::RunTimeError(5, "test", "no record");
    };
    std::unique_ptr<frmSplash> splash(new frmSplash(seams));
    QCOMPARE(splash->lblVersion->text(), QStringLiteral("Version 2.3"));
    QCOMPARE(splash->lblcompany->text(), QStringLiteral("Label1"));
    QCOMPARE(platform::trap::ErrorCount(), std::size_t{1});
    QCOMPARE(platform::trap::LastError().module, std::string("splash"));
    QCOMPARE(platform::trap::LastError().procedure, std::string("Sub Form_Load"));
    // Zero shows that the entry made for Form_Load was taken off again although an exception ended
    // it.
    QCOMPARE(platform::trap::CallDepth(), std::size_t{0});
  }

  void labelsShowVersionAndCompany() {
    std::unique_ptr<frmSplash> splash(new frmSplash(WithCompany("Quorvane Audio Tools")));
    QCOMPARE(splash->lblVersion->text(), QStringLiteral("Version 2.3"));
    QCOMPARE(splash->lblcompany->text(), QStringLiteral("Quorvane Audio Tools"));
    QCOMPARE(platform::trap::ErrorCount(), std::size_t{0});
  }

  void companyComesFromTheVersionRecordByDefault() {
    frmSplash::Seams seams;
    seams.showMainWindow = [] {};
    std::unique_ptr<frmSplash> splash(new frmSplash(seams));
    QCOMPARE(splash->lblcompany->text(), QString::fromStdString(platform::app::CompanyName()));
  }

  void emptyCompanyGivesEmptyLabel() {
    std::unique_ptr<frmSplash> splash(new frmSplash(WithCompany("")));
    // QString compares null and empty as equal, so either passes; the design text "Label1" would
    // not.
    QCOMPARE(splash->lblcompany->text(), QString());
  }

  void labelsAreRightAlignedBoldOverThePicture() {
    std::unique_ptr<frmSplash> splash(new frmSplash(WithCompany("c")));
    for (QLabel* label : {splash->lblVersion, splash->lblcompany}) {
      QVERIFY(label->alignment() & Qt::AlignRight);
      QVERIFY(label->font().bold());
      QVERIFY(!label->autoFillBackground());
    }
    // Version above company, both over the picture's lower right part.
    QVERIFY(splash->lblVersion->y() < splash->lblcompany->y());
    // geometry() is relative to the parent, so this comparison means something only while picture
    // and label have the same parent.
    QVERIFY(splash->Image1->geometry().contains(splash->lblcompany->geometry()));
    QVERIFY(splash->lblVersion->x() > splash->width() / 3);
  }

  void windowIsBorderlessFixedAndCentred() {
    std::unique_ptr<frmSplash> splash(new frmSplash(WithCompany("c")));
    QCOMPARE(splash->windowType(), Qt::SplashScreen);
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash->Image1->geometry(), splash->rect());
    QCOMPARE(splash->minimumSize(), splash->maximumSize());

    splash->Show();
    QVERIFY(splash->isVisible());
    const QPoint centre = splash->screen()->geometry().center();
    // QRect::center() rounds down, so a width of 400 starting at 0 has its centre at 199. Two
    // pixels in all allow for such rounding on both axes.
    QVERIFY((splash->geometry().center() - centre).manhattanLength() <= 2);
  }

  void pictureCarriesTheArtwork() {
    const QImage picture = frmSplash::DrawPicture();
    QCOMPARE(picture.size(), QSize(400, 200));
    QCOMPARE(picture.format(), QImage::Format_RGB888);
    // Dark band above, light strip under the labels (black text stays legible).
    QVERIFY(qGray(picture.pixel(10, 10)) < 80);
    QVERIFY(qGray(picture.pixel(300, 170)) > 200);
  }

  // The close box does not dismiss the splash; a click or any key goes on
  // to the main window at once, once.
  void clickOrKeyGoesOnAtOnce_data() {
    QTest::addColumn<bool>("click");
    QTest::newRow("click") << true;
    QTest::newRow("key") << false;
  }
  void clickOrKeyGoesOnAtOnce() {
    QFETCH(bool, click);
    int shown = 0;
    frmSplash::Seams seams = WithCompany("c");
    seams.showMainWindow = [&] { ++shown; };
    QPointer<frmSplash> splash(new frmSplash(seams));
    splash->Show();
    // close() returns false when the window refuses the close event.
    QVERIFY(!splash->close());
    QVERIFY(splash->isVisible());
    if (click) {
      QTest::mouseClick(splash.data(), Qt::LeftButton);
    } else {
      QTest::keyClick(splash.data(), Qt::Key_Escape);
    }
    // Checked straight after the input without waiting, so the main window must be shown from
    // within the input handler and not by the timer.
    QCOMPARE(shown, 1);
    FlushDeferredDeletes();
    QVERIFY(splash.isNull());
  }

  void timerShowsMainWindowOnceAfterInterval() {
    QElapsedTimer sinceLoad;
    // Started before the splash exists, so the measured time includes the timer's whole interval.
    sinceLoad.start();
    QPointer<frmSplash> splash;
    std::unique_ptr<QWidget> mainWindow;
    int shown = 0;
    qint64 shownAfterMs = -1;
    bool splashOnScreenMeanwhile = false;

    frmSplash::Seams seams = WithCompany("c");
    // Captures splash by reference, since the pointer is assigned only after the seams are
    // complete. The main window must come up while the splash is still visible, leaving no gap
    // between them.
    seams.showMainWindow = [&] {
      ++shown;
      shownAfterMs = sinceLoad.elapsed();
      splashOnScreenMeanwhile = splash && splash->isVisible();
      mainWindow = std::make_unique<QWidget>();
      mainWindow->show();
    };
    splash = new frmSplash(seams);
    QVERIFY(splash->Timer1->isActive());
    splash->Show();

    // Waiting here runs the event loop and also carries out deferred deletions, so no explicit
    // flush is needed.
    QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 8000);
    QCOMPARE(shown, 1);
    QVERIFY2(shownAfterMs >= 3000, qPrintable(QString::number(shownAfterMs)));
    QVERIFY(splashOnScreenMeanwhile);
    QVERIFY(mainWindow->isVisible());
  }

  void tickShowsTheProgramsMainWindow() {
    window_tests::TestHosts hosts(testing_support::RecordUi());
    frmSplash::Seams seams = WithCompany("c");
    seams.showMainWindow = [&] { (new ui::frmMain(hosts.Get()))->Show(); };
    QPointer<frmSplash> splash = new frmSplash(seams);
    splash->Show();
    splash->Timer1_Timer();

    ui::frmMain* main = nullptr;
    // The seam keeps no pointer to the window it creates, so it is looked up among the top-level
    // widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* candidate = qobject_cast<ui::frmMain*>(widget)) main = candidate;
    }
    QVERIFY(main != nullptr);
    QVERIFY(main->isVisible());
    // Loaded: its start-up has put the version in the caption.
    QCOMPARE(main->windowTitle(), QStringLiteral("Quorvane 2.3"));
    QVERIFY(!splash->isVisible());
    FlushDeferredDeletes();
    QVERIFY(splash.isNull());
    delete main;  // not closed: closing it ends the process
  }

  void tickDuringMainWindowLoadIsNotRunTwice() {
    // The main window's start-up may spin a local event loop.
    QPointer<frmSplash> splash;
    int shown = 0;
    frmSplash::Seams seams = WithCompany("c");
    seams.showMainWindow = [&] {
      ++shown;
      // Re-enters the handler from inside itself. Without a guard in the handler the two would
      // call each other without end; with it the inner call returns and shown stays 1.
      splash->Timer1_Timer();
    };
    splash = new frmSplash(seams);
    splash->Timer1_Timer();
    QCOMPARE(shown, 1);
    FlushDeferredDeletes();
    QVERIFY(splash.isNull());
  }

  void errorInTickKeepsSplashAndTimer() {
    int calls = 0;
    frmSplash::Seams seams = WithCompany("c");
    seams.showMainWindow = [&] {
      if (++calls == 1) throw platform::RunTimeError(5, "test", "main window failed");
    };
    QPointer<frmSplash> splash = new frmSplash(seams);
    splash->Show();

    splash->Timer1_Timer();
    // Flushed even though nothing should be waiting: a deletion queued by the failed tick would be
    // carried out here and make the next check fail.
    FlushDeferredDeletes();
    QVERIFY(!splash.isNull());
    QVERIFY(splash->isVisible());
    QVERIFY(splash->Timer1->isActive());
    QCOMPARE(platform::trap::LastError().procedure, std::string("Sub Timer1_Timer"));
    QCOMPARE(platform::trap::CallDepth(), std::size_t{0});

    // The next tick runs the handler again from its first step.
    splash->Timer1_Timer();
    QCOMPARE(calls, 2);
    QVERIFY(!splash->isVisible());
    QVERIFY(!splash->Timer1->isActive());
    FlushDeferredDeletes();
    QVERIFY(splash.isNull());
  }
};

QTEST_MAIN(SplashTest)
#include "tst_splash.moc"
