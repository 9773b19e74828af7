// SPDX-License-Identifier: GPL-3.0-or-later
// The batch: enabling rules, the progress window, the questions, the
// messages, and the panel-to-chunk mapping written to disk.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <filesystem>

#include "ShownWindow.h"
#include "support/TempDir.h"

using namespace window_tests;
using testing_support::TempDir;
using ui::frmMain;

class BatchTest : public QObject, private ShownWindow {
  Q_OBJECT

 private:
  // Writes `count` WAVE files and drops them onto the list.
  std::vector<std::string> DropFiles(int count) {
    std::vector<std::string> paths;
    QStringList dropped;
    for (int i = 0; i < count; ++i) {
      paths.push_back(dir_->Write("f" + std::to_string(i) + ".wav", Wave()));
      dropped.append(QString::fromStdString(paths.back()));
    }
    Drop(*w_, dropped);
    return paths;
  }
  std::vector<std::string> Texts() const { return ui_->Texts(); }
  // The closing message, with the counts the command line gives.
  static std::vector<std::string> Completed(int tagged, int skipped = 0) {
    return {"Operation completed. " + std::to_string(tagged) + " tagged, 0 finished, " +
            std::to_string(skipped) + " skipped, 0 failed."};
  }

 private slots:
  void init() { QVERIFY(Open()); }
  void cleanup() { Close(); }

  // A list emptied behind the window's back (the list itself never lets
  // the placeholder go without a file): the next drop's enabling rules
  // count it as OK, and the batch says there is nothing to tag.
  void emptyListShowsNoFilesMessage() {
    c_.lvwFilesItems->Clear();
    Drop(*w_, {QString::fromStdString(dir_->Write("notes.txt", Wave()))});
    QVERIFY(c_.cmdACIDize->isEnabled());
    c_.cmdACIDize->click();
    QCOMPARE(Texts(), std::vector<std::string>{"No files were found in the specified directory."});
    QCOMPARE(ui_->shown[0].icon, platform::MsgIcon::Information);
    QCOMPARE(ui_->shown[0].caption, std::string("Quorvane"));
    QVERIFY(!Working());
    QVERIFY(c_.cmdACIDize->isEnabled());
    QVERIFY(w_->isEnabled());
  }

  void threeFilesCountedThenCompleted() {
    const auto paths = DropFiles(3);
    QList<int> values;
    QList<bool> disabled;
    ui_->onDoEvents = [&] {
      QProgressBar* bar = Working()->ProgressBar1;
      QCOMPARE(bar->minimum(), 0);
      QCOMPARE(bar->maximum(), 3);
      QVERIFY(Working()->isVisible());
      values.append(bar->value());
      disabled.append(!w_->isEnabled() && !c_.cmdACIDize->isEnabled());
    };
    c_.cmdACIDize->click();
    // The window catches up at the first file, then at most once a frame:
    // the count only ever grows, and ends at the last file.
    QVERIFY(!values.isEmpty());
    QCOMPARE(values.front(), 1);
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QVERIFY(values.back() <= 3);
    QCOMPARE(Working()->ProgressBar1->value(), 3);
    QVERIFY(!disabled.contains(false));
    QCOMPARE(Texts(), Completed(3));
    QCOMPARE(ui_->shown[0].icon, platform::MsgIcon::Information);
    QCOMPARE(ui_->shown[0].caption, std::string("Quorvane"));
    QVERIFY(!Working()->isVisible());
    QVERIFY(w_->isEnabled());
    QVERIFY(c_.cmdACIDize->isEnabled());
    for (const auto& path : paths) QVERIFY(engine::ReadAcidChunk(path).has_value());

    // The progress window is kept and reused by the next batch.
    ui::frmWorking* first = Working();
    values.clear();
    disabled.clear();
    c_.cmdACIDize->click();
    QCOMPARE(Working(), first);
    QCOMPARE(values.front(), 1);
  }

  // The progress window belongs to the main window: kept above it and
  // centred on it, wherever the main window stands.
  void progressWindowIsOwnedByTheMainWindow() {
    DropFiles(1);
    w_->move(w_->x() + 40, w_->y() + 30);
    QRect working;
    QWindow* owner = nullptr;
    ui_->onDoEvents = [&] {
      working = Working()->frameGeometry();
      owner = Working()->windowHandle()->transientParent();
    };
    c_.cmdACIDize->click();
    QCOMPARE(owner, w_->windowHandle());
    QVERIFY2((working.center() - w_->frameGeometry().center()).manhattanLength() <= 6,
             qPrintable(QStringLiteral("%1,%2 vs %3,%4")
                            .arg(working.center().x())
                            .arg(working.center().y())
                            .arg(w_->frameGeometry().center().x())
                            .arg(w_->frameGeometry().center().y())));
  }

  // A folder and a file whose names are not valid UTF-8 are listed, tagged
  // and previewed by their own bytes.
  void namesThatAreNotUtf8AreTagged() {
    const std::string inFolder = dir_->Write("Caf\xe9 loops/loop\xe9.wav", Wave());
    const std::string file = dir_->Write("bad\xff.wav", Wave());
    DropBytes(
        *w_, {QByteArray::fromStdString(*dir_ / "Caf\xe9 loops"), QByteArray::fromStdString(file)});
    QCOMPARE(Keys(*w_), (QList<QByteArray>{QByteArray::fromStdString(inFolder),
                                           QByteArray::fromStdString(file)}));
    c_.cmdACIDize->click();
    QCOMPARE(Texts(), Completed(2));
    QVERIFY(engine::ReadAcidChunk(inFolder).has_value());
    QVERIFY(engine::ReadAcidChunk(file).has_value());
  }

  // The "Last batch" column says what became of each file as the batch goes,
  // with the reason in a tooltip; a tagged file's tag is read again.
  void lastBatchColumn() {
    const std::string good = dir_->Write("a-good.wav", Wave());
    const std::string bad = dir_->Write("b-bad.wav", Bytes{'n', 'o', 't', ' ', 'w', 'a', 'v', 'e'});
    const std::string declined = dir_->Write("c-read-only.wav", Wave());
    MakeReadOnly(declined);
    Drop(*w_, {QString::fromStdString(good), QString::fromStdString(bad),
               QString::fromStdString(declined)});
    ui_->answers = {platform::kConfirmNo};
    auto* model = c_.lvwFilesItems;
    auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
      return model->index(row, column).data(role).toString();
    };
    QStringList seenDuring;
    ui_->onMessage = [&](const Shown&) { seenDuring << cell(0, ui::FileListModel::kOutcome); };
    c_.cmdACIDize->click();
    QCOMPARE(seenDuring.front(), QStringLiteral("tagged"));  // shown while the batch went on
    QCOMPARE(cell(0, ui::FileListModel::kOutcome), QStringLiteral("tagged"));
    QVERIFY(cell(1, ui::FileListModel::kOutcome).startsWith(QStringLiteral("failed: ")));
    QVERIFY(!cell(1, ui::FileListModel::kOutcome, Qt::ToolTipRole).isEmpty());
    QVERIFY(cell(2, ui::FileListModel::kOutcome).startsWith(QStringLiteral("skipped: ")));
    QVERIFY(!cell(2, ui::FileListModel::kOutcome, Qt::ToolTipRole).isEmpty());
    QTRY_COMPARE(cell(0, ui::FileListModel::kAcid), QStringLiteral("One-Shot"));
  }

  // A loop whose length cannot be known is tagged with 120, and its row
  // says so; no message box.
  void loopWithoutItsLengthIsTaggedWithAWarningInItsRow() {
    const std::string path = dir_->Write("no-audio.wav", fixtures::Wave().Fmt(2, 44100, 16).Get());
    Drop(*w_, {QString::fromStdString(path)});
    c_.optAcidProp[1]->setChecked(true);
    c_.cmdACIDize->click();
    QCOMPARE(engine::ReadAcidChunk(path)->settings.Tempo(), 120.0f);
    QCOMPARE(c_.lvwFilesItems->index(0, ui::FileListModel::kOutcome).data().toString(),
             QStringLiteral("tagged: tempo could not be worked out; 120 written"));
    QCOMPARE(Texts(), Completed(1));
  }

  // A linked folder dropped with its target lists the file once (its first
  // path); the batch tags it once and asks nothing.
  void oneFileUnderTwoPathsIsTaggedOnce() {
    const std::string real = dir_->Write("real/kick.wav", Wave());
    std::filesystem::create_directory_symlink(*dir_ / "real", *dir_ / "link");
    Drop(*w_, {QString::fromStdString(*dir_ / "real"), QString::fromStdString(*dir_ / "link")});
    QCOMPARE(Entries(*w_), QStringList{QString::fromStdString(real)});
    const Bytes before = TempDir::Read(real);
    c_.cmdACIDize->click();
    QVERIFY(ui_->asked.empty());
    QCOMPARE(Texts(), Completed(1));
    QCOMPARE(TempDir::Read(real).size(), before.size() + 32);
  }

  void cancelAtSecondOfFive() {
    const auto paths = DropFiles(5);
    for (const auto& path : paths) MakeReadOnly(path);
    std::vector<Bytes> before;
    for (const auto& path : paths) before.push_back(TempDir::Read(path));
    ui_->answers = {platform::kConfirmYes, platform::kConfirmCancel};
    c_.cmdACIDize->click();
    QCOMPARE(ui_->asked.size(), size_t{2});
    QVERIFY(engine::ReadAcidChunk(paths[0]).has_value());
    for (size_t i = 1; i < 5; ++i) QVERIFY(TempDir::Read(paths[i]) == before[i]);
    QCOMPARE(Texts(), std::vector<std::string>{
                          "Operation cancelled. 1 tagged, 0 finished, 1 skipped, 0 failed."});
    QVERIFY(!Working()->isVisible());
    QVERIFY(w_->isEnabled());
    QVERIFY(c_.cmdACIDize->isEnabled());
  }

  // Files that cannot be tagged stop nothing and show no box of their own:
  // each reason is in its row as the batch goes, and the closing box counts
  // them and names them in its details.
  void failingFilesShowNoBoxOfTheirOwn() {
    const std::string good = dir_->Write("good.wav", Wave());
    std::vector<std::string> bad;
    QStringList dropped;
    for (int i = 0; i < 3; ++i) {
      bad.push_back(dir_->Write("bad" + std::to_string(i) + ".wav",
                                Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0, 'x'}));
      dropped << QString::fromStdString(bad.back());
    }
    dropped << QString::fromStdString(good);
    Drop(*w_, dropped);
    QStringList rowsWhenBoxShown;
    ui_->onMessage = [&](const Shown&) {
      for (int row = 0; row < 3; ++row) {
        rowsWhenBoxShown
            << c_.lvwFilesItems->index(row, ui::FileListModel::kOutcome).data().toString();
      }
    };
    c_.cmdACIDize->click();
    QCOMPARE(ui_->shown.size(), size_t{1});
    const std::string& text = ui_->shown[0].text;
    QVERIFY2(text.rfind("Operation completed. 1 tagged, 0 finished, 0 skipped, 3 failed.", 0) == 0,
             text.c_str());
    QCOMPARE(ui_->shown[0].icon, platform::MsgIcon::Information);
    for (const std::string& path : bad) {
      QVERIFY2(text.find(path + ": ") != std::string::npos, text.c_str());
    }
    QVERIFY2(text.find(good) == std::string::npos, text.c_str());
    QCOMPARE(rowsWhenBoxShown.size(), 3);
    for (const QString& cell : rowsWhenBoxShown) {
      QVERIFY2(cell.startsWith(QStringLiteral("failed: ")) && cell.size() > 8, qPrintable(cell));
    }
    QVERIFY(engine::ReadAcidChunk(good).has_value());
  }

  // Panel state, then the chunk written: one row per choice and root list; the
  // whole mapping table is the panel values' own suite.
  void mapping_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("loopRoot");
    QTest::addColumn<int>("beats");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("diskRoot");
    QTest::addColumn<int>("tempo");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("midiBase");
    QTest::addColumn<int>("loopBeats");
    QTest::addColumn<double>("written");
    // Two seconds of audio: a loop of 8 beats is 240 bpm, of 4 beats 120.
    QTest::newRow("One-Shot") << 0 << 5 << 8 << true << 3 << 99500 << 1 << 0 << 4 << 120.0;
    QTest::newRow("Loop, C") << 1 << 1 << 8 << false << 0 << 120000 << 22 << 60 << 8 << 240.0;
    QTest::newRow("Disk-Based, not ticked")
        << 2 << 5 << 8 << false << 3 << 120500 << 25 << 60 << 4 << 120.5;
    QTest::newRow("Disk-Based, ticked, C")
        << 2 << 0 << 8 << true << 1 << 120500 << 30 << 48 << 4 << 120.5;
  }
  void mapping() {
    QFETCH(int, choice);
    QFETCH(int, loopRoot);
    QFETCH(int, beats);
    QFETCH(bool, ticked);
    QFETCH(int, diskRoot);
    QFETCH(int, tempo);
    QFETCH(int, mode);
    QFETCH(int, midiBase);
    QFETCH(int, loopBeats);
    QFETCH(double, written);
    const auto path = DropFiles(1).front();
    c_.cboRoot[0]->setCurrentIndex(loopRoot);
    c_.cboRoot[1]->setCurrentIndex(diskRoot);
    c_.updBeats->SetValue(beats);
    c_.updTempo->SetValue(tempo);
    c_.optAcidProp[2]->setChecked(true);
    c_.chkTempo->setChecked(ticked);
    c_.optAcidProp[static_cast<size_t>(choice)]->setChecked(true);
    c_.cmdACIDize->click();
    const auto acid = engine::ReadAcidChunk(path);
    QVERIFY(acid);
    QCOMPARE(acid->settings.Mode(), mode);
    QCOMPARE(acid->settings.MidiBase(), midiBase);
    QCOMPARE(acid->settings.LoopBeats(), loopBeats);
    QCOMPARE(acid->settings.Tempo(), static_cast<float>(written));
    QCOMPARE(Texts(), Completed(1));
  }

  void typedTempoIsCommittedByTheButton() {
    const auto path = DropFiles(1).front();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    c_.optAcidProp[2]->setChecked(true);
    c_.txtTempo->setFocus();
    c_.txtTempo->selectAll();
    QTest::keyClicks(c_.txtTempo, "99.5");
    QTest::keyClick(w_.get(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(Texts(), Completed(1));
    QCOMPARE(engine::ReadAcidChunk(path)->settings.Tempo(), 99.5f);
  }

  void yesToAllLastsOneBatch() {
    const auto paths = DropFiles(2);
    for (const auto& path : paths) MakeReadOnly(path);
    ui_->answers = {platform::kConfirmYesToAll};
    c_.cmdACIDize->click();
    QCOMPARE(ui_->asked.size(), size_t{1});
    for (const auto& path : paths) {
      QVERIFY(engine::ReadAcidChunk(path).has_value());
      MakeReadOnly(path);
    }
    // Next batch: both files are asked about again (read-only and re-tag).
    ui_->asked.clear();
    ui_->answers = {platform::kConfirmNo, platform::kConfirmNo};
    c_.cmdACIDize->click();
    QCOMPARE(ui_->asked.size(), size_t{2});
  }

  // The re-tag question keeps its words and says beneath them what the file
  // holds now, its numbers in the user's locale.
  void retagQuestionSaysWhatTheFileHolds_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("root");
    QTest::addColumn<int>("beats");
    QTest::addColumn<float>("tempo");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("holds");
    QTest::newRow("loop") << 22 << 60 << 8 << 120.0f << "C"
                          << "loop, 8 beats, root C, 120.000 BPM";
    QTest::newRow("loop, de_DE") << 22 << 60 << 8 << 99.5f << "de_DE"
                                 << "loop, 8 beats, root C, 99,500 BPM";
    QTest::newRow("one-shot without a root") << 1 << 0 << 4 << 120.0f << "C"
                                             << "one-shot, no root note";
    QTest::newRow("disk-based") << 30 << 62 << 4 << 128.25f << "C"
                                << "disk-based, root D, 128.250 BPM";
  }
  void retagQuestionSaysWhatTheFileHolds() {
    QFETCH(int, mode);
    QFETCH(int, root);
    QFETCH(int, beats);
    QFETCH(float, tempo);
    QFETCH(QString, locale);
    QFETCH(QString, holds);
    const QLocale before;
    struct Restore {
      QLocale qt;
      ~Restore() { QLocale::setDefault(qt); }
    } restore{before};
    QLocale::setDefault(QLocale(locale));
    engine::clsAcidSettings held;
    held.SetMode(mode);
    held.SetMidiBase(static_cast<int16_t>(root));
    held.SetLoopBeats(beats);
    held.SetTempo(tempo);
    const auto body = held.Contents();
    const std::string path =
        dir_->Write("tagged.wav", fixtures::Wave()
                                      .Fmt(1, 8000, 8)
                                      .Chunk("acid", Bytes(body.begin(), body.end()))
                                      .Data(16000, 0x80)
                                      .Get());
    Drop(*w_, {QString::fromStdString(path)});
    ui_->answers = {platform::kConfirmNo};
    c_.cmdACIDize->click();
    QCOMPARE(ui_->asked.size(), size_t{1});
    QCOMPARE(QString::fromStdString(ui_->asked[0].message),
             QStringLiteral("Are you sure you want to re-Acidize the file '%1'?\n\nIt holds: %2.")
                 .arg(QString::fromStdString(path), holds));
    QCOMPARE(engine::ReadAcidChunk(path)->settings.Contents(), body);
  }

  void windowTakesNoInputDuringBatch() {
    DropFiles(2);
    bool checked = false;
    ui_->onDoEvents = [&] {
      if (checked) return;
      checked = true;
      QTest::mouseClick(c_.cmdClose, Qt::LeftButton);
      Drop(*w_, {QString::fromStdString(dir_->Write("late.wav", Wave()))});
      w_->close();
      QVERIFY(w_->isVisible());
      QCOMPARE(c_.lvwFilesItems->Count(), 2);
    };
    c_.cmdACIDize->click();
    QVERIFY(checked);
    QCOMPARE(hosts_->closes, 0);
    QCOMPARE(c_.lvwFilesItems->Count(), 2);
  }

  // The progress window counts "N of M"; its Stop button, and closing the
  // main window with Yes to its question, end the batch after the file being
  // tagged: that one is whole, the rest untouched.
  void stopEndsTheBatchBetweenFiles_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Stop button") << "stop";
    QTest::newRow("closing the window, Yes") << "close yes";
    QTest::newRow("closing the window, No") << "close no";
  }
  void stopEndsTheBatchBetweenFiles() {
    QFETCH(QString, how);
    const auto paths = DropFiles(5);
    std::vector<Bytes> before;
    for (const auto& path : paths) before.push_back(TempDir::Read(path));
    QString counted;
    ui_->onDoEvents = [&] {
      if (!counted.isEmpty()) return;
      counted = Working()->findChild<QLabel*>(QStringLiteral("lblCount"))->text();
      if (how == QLatin1String("stop")) {
        QTest::mouseClick(Working()->findChild<QPushButton*>(QStringLiteral("cmdStop")),
                          Qt::LeftButton);
      } else {
        ui_->answers = {how == QLatin1String("close yes") ? platform::kConfirmYes
                                                          : platform::kConfirmNo};
        w_->close();
        QVERIFY(w_->isVisible());  // not while a file may be half written
      }
    };
    c_.cmdACIDize->click();
    QCOMPARE(counted, QStringLiteral("1 of 5"));
    if (how == QLatin1String("close no")) {
      QCOMPARE(hosts_->closes, 0);
      QCOMPARE(Texts(), Completed(5));
      for (const auto& path : paths) QVERIFY(engine::ReadAcidChunk(path).has_value());
      return;
    }
    QVERIFY(engine::ReadAcidChunk(paths[0]).has_value());
    for (size_t i = 1; i < paths.size(); ++i) QVERIFY(TempDir::Read(paths[i]) == before[i]);
    if (how == QLatin1String("stop")) {
      QCOMPARE(Texts(), std::vector<std::string>{
                            "Operation cancelled. 1 tagged, 0 finished, 0 skipped, 0 failed."});
      QCOMPARE(hosts_->closes, 0);
      QVERIFY(w_->isEnabled());
    } else {
      QCOMPARE(ui_->asked.size(), size_t{1});
      QVERIFY(Texts().empty());
      QCOMPARE(hosts_->closes, 1);
    }
  }

  void unexpectedErrorLeavesWindowUsable() {
    DropFiles(2);
    ui_->onMessage = [](const Shown& m) {
      if (m.text.rfind("Operation completed.", 0) == 0)
        throw std::runtime_error("message box failed");
    };
    c_.cmdACIDize->click();
    QCOMPARE(platform::trap::ErrorCount(), 1u);
    QCOMPARE(platform::trap::LastError().procedure, std::string("Sub cmdACIDize_Click"));
    QVERIFY(w_->isEnabled());
    QVERIFY(!Working()->isVisible());
    QVERIFY(c_.cmdACIDize->isEnabled());
    QCOMPARE(platform::trap::CallDepth(), 0u);
  }
};

QTEST_MAIN(BatchTest)
#include "tst_batch.moc"
