// SPDX-License-Identifier: GPL-3.0-or-later
// The acid property panel: start-up state, enabling rules, the two commits
// and the up-down arrows.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <clocale>
#include <string>

#include "WindowTestSupport.h"

using namespace window_tests;
using ui::frmMain;

// Drives the real main window with synthetic clicks and key presses and checks how its acid
// property panel reacts. A new window is loaded before each test function and each data row, so
// the cases start from the same defaults: 4 beats, 120 bpm and One-Shot chosen. The helpers choose
// an option, tick the box or type and leave; the tests then compare the up-down's value with the
// text in its box. Focus and access keys work only in an active window, so tests that use them
// call ShowActive first. The tables feed the test whose name they carry without the "_data"
// ending.
class PanelTest : public QObject {
  Q_OBJECT

 private:
  std::shared_ptr<UiLog> ui_;
  // Declared before w_, and so destroyed after it: the window is loaded with these hosts.
  std::unique_ptr<TestHosts> hosts_;
  std::unique_ptr<frmMain> w_;
  // Holds pointers into the window, so it is filled after loading and emptied before w_ goes.
  MainWindowControls c_;  // w_'s controls

  // Shows the window and makes it active, so that focus changes are real.
  void ShowActive() {
    w_->Show();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
  }

  // Types `text` into `box` and moves the focus on to "&Help".
  void TypeAndLeave(QLineEdit* box, const QString& text) {
    box->setFocus();
    QVERIFY(box->hasFocus());
    box->selectAll();
    // The old text is removed by a key of its own: for an empty `text` keyClicks types nothing,
    // and without Delete the "empty restores" rows would leave the old number standing and prove
    // nothing.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    // Leaving the box is what commits the text, so callers read the value only after this. "&Help"
    // can take the focus because it is enabled from the start.
    c_.cmdHelp->setFocus();
    QVERIFY(!box->hasFocus());
  }

  // Clicks a choice on its indicator: the centre of a wide option button
  // can lie beyond its short caption, where a click does nothing.
  void Choose(int index) {
    QRadioButton* opt = c_.optAcidProp[static_cast<size_t>(index)];
    QTest::mouseClick(opt, Qt::LeftButton, {}, QPoint(6, opt->height() / 2));
    QVERIFY(opt->isChecked());
  }
  // Flips the box rather than setting it: a second call takes the tick away again. Disk-Based must
  // be chosen first, since a disabled check box ignores clicks.
  void Tick() {
    QTest::mouseClick(c_.chkTempo, Qt::LeftButton, {}, QPoint(6, c_.chkTempo->height() / 2));
  }

  // The controls that are enabled and disabled together. The index is also the position in the
  // `enabled` lists of enablingRules_data: 0 beats, 1 loop root, 2 check box, 3 tempo, 4
  // disk-based root. A control added to the panel belongs in one of these groups, or its enabling
  // goes unchecked.
  QList<QWidget*> Group(int group) const {
    switch (group) {
      case 0:
        return {c_.lblbeats, c_.txtBeats, c_.updBeats};
      case 1:
        return {c_.lblroot[0], c_.cboRoot[0]};
      case 2:
        return {c_.chkTempo};
      case 3:
        return {c_.txtTempo, c_.updTempo};
      default:
        return {c_.lblroot[1], c_.cboRoot[1]};
    }
  }

 private slots:
  // Qt Test runs this before each test function and each data row. The trap is reset first so that
  // ErrorCount() counts only from this case on.
  void init() {
    platform::trap::ResetForTests();
    ui_ = RecordUi();
    hosts_ = std::make_unique<TestHosts>(ui_);
    w_ = LoadedWindow(*hosts_);
    c_ = MainWindowControls(*w_);
  }
  // Runs after a failed test too. The order is the reverse of init: the control pointers, the
  // window, then its hosts.
  void cleanup() {
    c_ = {};
    w_.reset();
    hosts_.reset();
  }

  void startUpState() {
    QCOMPARE(w_->windowTitle(), QStringLiteral("Quorvane 2.3"));
    QVERIFY(c_.optAcidProp[0]->isChecked());
    for (QComboBox* list : c_.cboRoot) {
      // Entry 0 stands for no root and the twelve notes follow, C at 1 to B at 12, which makes 13.
      QCOMPARE(list->count(), 13);
      QCOMPARE(list->currentIndex(), 0);
      QCOMPARE(list->currentText(), QStringLiteral("Don't transpose"));
      QCOMPARE(list->itemText(1), QStringLiteral("C"));
      QCOMPARE(list->itemText(12), QStringLiteral("B"));
    }
    QVERIFY(!c_.chkTempo->isChecked());
    QCOMPARE(c_.txtBeats->text(), QStringLiteral("4"));
    QCOMPARE(c_.updBeats->Value(), 4);
    QCOMPARE(c_.txtTempo->text(), QStringLiteral("120"));
    // The tempo up-down counts in thousandths of a bpm, so 120 is held as 120000.
    QCOMPARE(c_.updTempo->Value(), 120000);
    for (QRadioButton* opt : c_.optAcidProp) QVERIFY(opt->isEnabled());
    for (int group = 0; group < 5; ++group) {
      for (QWidget* control : Group(group))
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    }
    QVERIFY(!c_.cmdACIDize->isEnabled());
    QVERIFY(!c_.cmdPreview->isEnabled());
    QVERIFY(c_.cmdHelp->isEnabled());
    QVERIFY(c_.cmdClose->isEnabled());
    QCOMPARE(Entries(*w_), QStringList{QStringLiteral("Drag and drop files/folders here.")});
    QCOMPARE(platform::trap::ErrorCount(), 0u);
  }

  void accessKeys() {
    QCOMPARE(c_.cmdACIDize->text(), QStringLiteral("&Acidize"));
    QCOMPARE(c_.cmdClose->text(), QStringLiteral("&Close"));
    QCOMPARE(c_.optAcidProp[2]->text(), QStringLiteral("&Disk-Based"));
    ShowActive();
    QTest::keyClick(w_.get(), Qt::Key_D, Qt::AltModifier);
    // An access key presses its button the way a click animates: on a timer.
    QTRY_VERIFY(c_.optAcidProp[2]->isChecked());
    QVERIFY(c_.txtTempo->isEnabled());
    // Alt+L selects Loop, however often it is pressed, and Enter after it
    // never reaches "&Close".
    for (int press = 0; press < 2; ++press) {
      QTest::keyClick(w_.get(), Qt::Key_L, Qt::AltModifier);
      QTRY_VERIFY(c_.optAcidProp[1]->isChecked());
      QVERIFY(QApplication::focusWidget() != c_.cmdClose);
    }
    QVERIFY(c_.txtBeats->isEnabled());
    // Enter goes to whichever widget the access key left focused, as it would for a user.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Gives a press that acts on a timer the time to arrive; checked at once, the count could
    // still be 0 although a close was on its way.
    QTest::qWait(50);
    QCOMPARE(hosts_->closes, 0);
  }

  // Choice, tick, then enabled state of: beats, loop root, check box, tempo,
  // disk-based root.
  void enablingRules_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QList<bool>>("enabled");
    QTest::newRow("One-Shot") << 0 << false << QList<bool>{false, false, false, false, false};
    QTest::newRow("Loop") << 1 << false << QList<bool>{true, true, false, false, false};
    QTest::newRow("Disk-Based") << 2 << false << QList<bool>{false, false, true, true, false};
    QTest::newRow("Disk-Based ticked") << 2 << true << QList<bool>{false, false, true, true, true};
    QTest::newRow("Loop, box ticked before")
        << 1 << true << QList<bool>{true, true, false, false, false};
  }
  void enablingRules() {
    QFETCH(int, choice);
    QFETCH(bool, ticked);
    QFETCH(QList<bool>, enabled);
    ShowActive();
    // The box can be ticked only under Disk-Based, so the ticked rows pass through that choice
    // before making their own. "Loop, box ticked before" thus shows that a tick left behind does
    // not enable the disk-based root.
    if (ticked) {
      Choose(2);
      Tick();
      QVERIFY(c_.chkTempo->isChecked());
    }
    Choose(choice);
    for (int group = 0; group < 5; ++group) {
      for (QWidget* control : Group(group)) {
        QVERIFY2(control->isEnabled() == enabled[group], qPrintable(control->objectName()));
      }
    }
  }

  void tempoCheckBoxGovernsDiskRoot() {
    ShowActive();
    Choose(2);
    Tick();
    QVERIFY(c_.cboRoot[1]->isEnabled() && c_.lblroot[1]->isEnabled());
    Tick();
    QVERIFY(!c_.cboRoot[1]->isEnabled() && !c_.lblroot[1]->isEnabled());
    // The tempo stays editable whether the box is ticked or not; the tick governs only the root
    // list and its label.
    QVERIFY(c_.txtTempo->isEnabled());
    // A tick kept while Loop is selected re-enables the list on return.
    Tick();
    Choose(1);
    QVERIFY(!c_.cboRoot[1]->isEnabled());
    QVERIFY(c_.chkTempo->isChecked());
    Choose(2);
    QVERIFY(c_.cboRoot[1]->isEnabled() && c_.lblroot[1]->isEnabled());
  }

  // Typed text, then the value written and the text the box shows after it
  // is left: never one value shown while another is written.
  void beatsCommit_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0 restores") << "0" << 4 << "4";
    QTest::newRow("10001 restores") << "10001" << 4 << "4";
    QTest::newRow("empty restores") << "" << 4 << "4";
    QTest::newRow("abc restores") << "abc" << 4 << "4";
    QTest::newRow("1") << "1" << 1 << "1";
    QTest::newRow("10000") << "10000" << 10000 << "10000";
    // Halves go to the even neighbour. This row and the next are needed together: rounding up
    // would also give 8 here, but would turn 6.5 into 7 instead of 6.
    QTest::newRow("7.5 to even") << "7.5" << 8 << "8";
    QTest::newRow("6.5 to even") << "6.5" << 6 << "6";
    QTest::newRow("blanks around") << " 12 " << 12 << "12";
    // The prefix marks a hexadecimal number: 10 in base 16 is 16.
    QTest::newRow("&H10") << "&H10" << 16 << "16";
    QTest::newRow("grouped as the label writes") << "2,000" << 2000 << "2000";
    QTest::newRow("10,000") << "10,000" << 10000 << "10000";
    // Read as 10001, one above the limit, so it is refused for its range. The commas in "3,5" and
    // "1,00" below are refused for their place, as no group of three digits follows them.
    QTest::newRow("grouped, out of range") << "10,001" << 4 << "4";
    QTest::newRow("5x refused") << "5x" << 4 << "4";
    QTest::newRow("3,5 refused") << "3,5" << 4 << "4";
    QTest::newRow("1,00 refused") << "1,00" << 4 << "4";
  }
  void beatsCommit() {
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, shown);
    ShowActive();
    Choose(1);
    TypeAndLeave(c_.txtBeats, typed);
    QCOMPARE(c_.updBeats->Value(), value);
    QCOMPARE(c_.txtBeats->text(), shown);
    // A refusal is ordinary input handling: it neither raises a trapped error nor shows anything
    // that the log would record.
    QCOMPARE(platform::trap::ErrorCount(), 0u);
    QVERIFY(ui_->shown.empty());
  }

  // A number refused is not silently replaced: the box says why it went back.
  void refusedNumberSaysWhy_data() {
    QTest::addColumn<bool>("tempo");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    // The upper limit is formatted by QLocale here, so the expected text follows the grouping of
    // whatever locale the test runs under.
    QTest::newRow("0 beats") << false << "0"
                             << "The number of beats is a whole number from 1 to " +
                                    QLocale().toString(10000) + ": 4 is kept.";
    QTest::newRow("300 bpm") << true << "300"
                             << "The tempo is a number from 60 to 240 bpm: 120 is kept.";
  }
  void refusedNumberSaysWhy() {
    QFETCH(bool, tempo);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    ShowActive();
    Choose(tempo ? 2 : 1);
    TypeAndLeave(tempo ? c_.txtTempo : c_.txtBeats, typed);
    QCOMPARE(QToolTip::text(), said);
    QVERIFY(ui_->shown.empty());
    // An accepted number says nothing.
    QToolTip::hideText();
    // Waits until the first tip has really gone, or its text would be taken for one shown by the
    // accepted number.
    QTRY_VERIFY(QToolTip::text().isEmpty());
    // 100 lies within both ranges, 1 to 10000 beats and 60 to 240 bpm, so one number serves both
    // rows.
    TypeAndLeave(tempo ? c_.txtTempo : c_.txtBeats, QStringLiteral("100"));
    QVERIFY(QToolTip::text().isEmpty());
  }

  void tempoCommit_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    // One thousandth below the lowest tempo, the smallest step the value can hold; the next row
    // does the same above 240.
    QTest::newRow("59.999 restores") << "59.999" << 120000 << "120";
    QTest::newRow("240.001 restores") << "240.001" << 120000 << "120";
    QTest::newRow("empty restores") << "" << 120000 << "120";
    QTest::newRow("60") << "60" << 60000 << "60";
    QTest::newRow("240") << "240" << 240000 << "240";
    QTest::newRow("99.5") << "99.5" << 99500 << "99.5";
    QTest::newRow("60.001") << "60.001" << 60001 << "60.001";
    // The value does not change, yet the text does: leaving the box rewrites it in its short form
    // even when there is nothing new to store.
    QTest::newRow("same value rewritten") << "120.000" << 120000 << "120";
    QTest::newRow("100 bpm refused") << "100 bpm" << 120000 << "120";
    QTest::newRow("128,5 refused") << "128,5" << 120000 << "120";
  }
  void tempoCommit() {
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, shown);
    ShowActive();
    Choose(2);
    TypeAndLeave(c_.txtTempo, typed);
    QCOMPARE(c_.updTempo->Value(), value);
    QCOMPARE(c_.txtTempo->text(), shown);
    QCOMPARE(platform::trap::ErrorCount(), 0u);
    QVERIFY(ui_->shown.empty());
  }

  // Locale, box (beats or tempo), typed, value, shown. Qt sets the C
  // library's locale from the user's, so these run with both set.
  void numbersInTheUsersLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("tempo");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("C 99.5") << "C" << true << "99.5" << 99500 << "99.5";
    QTest::newRow("C 2,000 beats") << "C" << false << "2,000" << 2000 << "2000";
    QTest::newRow("en_US 99.5") << "en_US.UTF-8" << true << "99.5" << 99500 << "99.5";
    QTest::newRow("en_US 2,000 beats") << "en_US.UTF-8" << false << "2,000" << 2000 << "2000";
    QTest::newRow("en_US 99,5 refused") << "en_US.UTF-8" << true << "99,5" << 120000 << "120";
    QTest::newRow("de_DE 99,5") << "de_DE.UTF-8" << true << "99,5" << 99500 << "99,5";
    QTest::newRow("de_DE 60,001") << "de_DE.UTF-8" << true << "60,001" << 60001 << "60,001";
    // In German the point groups digits and the comma marks decimals, so "2.000" is two thousand,
    // while "99.5" below is no number at all.
    QTest::newRow("de_DE 2.000 beats") << "de_DE.UTF-8" << false << "2.000" << 2000 << "2000";
    QTest::newRow("de_DE 7,5 beats") << "de_DE.UTF-8" << false << "7,5" << 8 << "8";
    QTest::newRow("de_DE 99.5 refused") << "de_DE.UTF-8" << true << "99.5" << 120000 << "120";
  }
  void numbersInTheUsersLocale() {
    QFETCH(QString, locale);
    QFETCH(bool, tempo);
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, shown);
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer leads to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const QLocale qtBefore;
    // Puts both locales back from its destructor, so they are restored even when a failed check
    // returns early; otherwise the following tests would run in the wrong locale.
    struct Restore {
      std::string c;
      QLocale qt;
      ~Restore() {
        std::setlocale(LC_ALL, c.c_str());
        QLocale::setDefault(qt);
      }
    } restore{before, qtBefore};
    QVERIFY2(std::setlocale(LC_ALL, locale.toLatin1().constData()) != nullptr,
             qPrintable(locale + " is not installed (tools/install-deps generates it)"));
    // QLocale gets the name without its encoding: "de_DE.UTF-8" becomes "de_DE", and "C" stays as
    // it is. The window was loaded by init before this point, so these rows also need the panel to
    // follow a locale set after loading.
    QLocale::setDefault(QLocale(locale.section(QLatin1Char('.'), 0, 0)));
    ShowActive();
    Choose(tempo ? 2 : 1);
    TypeAndLeave(tempo ? c_.txtTempo : c_.txtBeats, typed);
    QCOMPARE((tempo ? c_.updTempo : c_.updBeats)->Value(), value);
    QCOMPARE((tempo ? c_.txtTempo : c_.txtBeats)->text(), shown);
  }

  // At 96 and at 144 DPI (the suite runs at both), with the fonts shipped:
  // every caption of the panel has the width its text needs, nothing in the
  // panel overlaps anything else or the frame's title, and the panel stays
  // left of the command buttons.
  void captionsFit() {
    ShowActive();
    qInfo("logical DPI %d", w_->logicalDpiY());
    // Direct children only: parts nested in a control, such as the arrows of an up-down, lie
    // within their parent and would count as overlapping it.
    QList<QWidget*> controls = c_.Frame1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The three choices and the ten controls listed in Group make 13. Without this check an empty
    // list would pass the loop below untested.
    QVERIFY(controls.size() >= 13);
    // Below the frame's title and its top line, in the style in use.
    QStyleOptionGroupBox option;
    option.initFrom(c_.Frame1);
    option.text = c_.Frame1->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The lower of two edges counts: the height of the title's font, or the top of the frame line
    // plus 2 pixels. With a height of 16 and a frame top at 7, controls must start at 16 or below.
    const int titleBottom = std::max(
        c_.Frame1->fontMetrics().height(),
        w_->style()
                ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, c_.Frame1)
                .top() +
            2);
    for (QWidget* c : controls) {
      const QString name = c->objectName();
      if (qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c)) {
        QVERIFY2(c->width() >= c->sizeHint().width(), qPrintable(name));
      }
      QVERIFY2(c->y() >= titleBottom, qPrintable(name));
      // The frame is shrunk by one pixel on each side, so a control may not touch its border line.
      QVERIFY2(c_.Frame1->rect().adjusted(1, 1, -1, -1).contains(c->geometry()), qPrintable(name));
      for (QWidget* other : controls) {
        if (other == c) continue;
        QVERIFY2(!c->geometry().intersects(other->geometry()),
                 qPrintable(name + " overlaps " + other->objectName()));
      }
    }
    QVERIFY(c_.Frame1->geometry().right() < c_.cmdACIDize->geometry().left());
    QVERIFY(c_.Frame1->geometry().bottom() < c_.lvwFiles->geometry().top());
  }

  // Up-down, start value, arrow, presses, value after, box after.
  void arrows_data() {
    QTest::addColumn<bool>("tempo");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("tempo up one thousandth") << true << 120000 << true << 1 << 120001 << "120.001";
    // The first press reaches 240000 and the other two change nothing: the value stops at the
    // limit and does not wrap round to 60.
    QTest::newRow("tempo stops at 240") << true << 239999 << true << 3 << 240000 << "240";
    QTest::newRow("tempo stops at 60") << true << 60001 << false << 2 << 60000 << "60";
    QTest::newRow("beats up") << false << 4 << true << 1 << 5 << "5";
    QTest::newRow("beats stop at 10000") << false << 9999 << true << 2 << 10000 << "10000";
    QTest::newRow("beats stop at 1") << false << 2 << false << 3 << 1 << "1";
  }
  void arrows() {
    QFETCH(bool, tempo);
    QFETCH(int, start);
    QFETCH(bool, up);
    QFETCH(int, presses);
    QFETCH(int, value);
    QFETCH(QString, shown);
    ShowActive();
    Choose(tempo ? 2 : 1);
    ui::UpDown* updown = tempo ? c_.updTempo : c_.updBeats;
    // Set after the choice is made, because the arrows react to clicks only while their group is
    // enabled.
    updown->SetValue(start);
    QToolButton* arrow = MainWindowControls::Arrow(*updown, up);
    for (int i = 0; i < presses; ++i) QTest::mouseClick(arrow, Qt::LeftButton);
    QCOMPARE(updown->Value(), value);
    QCOMPARE((tempo ? c_.txtTempo : c_.txtBeats)->text(), shown);
  }

  // The typed 7 has not been committed when the arrow is clicked. The result must be 7 + 1 = 8;
  // counting from the stored 4 would give 5 and lose what was typed.
  void arrowCommitsTypingFirst() {
    ShowActive();
    Choose(1);
    c_.txtBeats->setFocus();
    c_.txtBeats->selectAll();
    QTest::keyClicks(c_.txtBeats, "7");
    QTest::mouseClick(MainWindowControls::Arrow(*c_.updBeats, true), Qt::LeftButton);
    QCOMPARE(c_.updBeats->Value(), 8);
    QCOMPARE(c_.txtBeats->text(), QStringLiteral("8"));
  }
};

// Supplies main() with a QApplication, which widgets need. The .moc include has to follow the
// class, as Q_OBJECT is used here in a source file and not in a header.
QTEST_MAIN(PanelTest)
#include "tst_panel.moc"
