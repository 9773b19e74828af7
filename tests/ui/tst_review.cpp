// SPDX-License-Identifier: GPL-3.0-or-later
// Reviewing each file's own values in the list before they are written:
// unsure values marked and sorted first, values set by hand, beats halved
// and doubled, and values that follow the file when it changes on disk.
#include <sndfile.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "ShownWindow.h"
#include "analysis/SyntheticAudio.h"
#include "engine/acidize.h"
#include "support/SndfileInstrument.h"
#include "ui/WaveformView.h"

using namespace window_tests;
using ui::FileListModel;

namespace {
constexpr int kRate = 22050;

// The real analysis, made unsure of the beats of files whose name says
// "unsure" (the runner-up: twice the count) and of the root of those whose
// name says "odd-root".
analysis::OwnValues UnsureWhereNamed(const std::string& path, const analysis::AutoChoice& choice) {
  analysis::OwnValues own = analysis::OwnValuesOf(path, choice);
  if (path.find("unsure") != std::string::npos && own.found.beats.value) {
    own.found.beats.confidence = 0.2;
    own.found.beats.runnerUp = *own.found.beats.value * 2;
  }
  if (path.find("odd-root") != std::string::npos && own.found.root.value) {
    own.found.root.confidence = 0.1;
    own.found.root.runnerUp = (*own.found.root.value + 7) % 12;
  }
  return own;
}

// The real analysis, whose beats are unsure in files whose name says
// "guess": such a file is left untagged, its guess kept.
analysis::OwnValues UnsureGuessNamed(const std::string& path, const analysis::AutoChoice& choice) {
  analysis::OwnValues own = analysis::OwnValuesOf(path, choice);
  if (path.find("guess") == std::string::npos || !own.found.beats.value) return own;
  own.found.beats.confidence = 0.2;
  own.found.beats.runnerUp = *own.found.beats.value * 2;
  const analysis::FileValues values = analysis::ValuesFor(choice, own.found);
  own.panel = values.panel;
  own.unsure = values.unsure;
  own.untagged =
      engine::Outcome{engine::Result::LeftUntagged, values.missing + "; left untagged", {}};
  return own;
}
}  // namespace

class ReviewTest : public QObject, private ShownWindow {
  Q_OBJECT

 private:
  // A shown window whose own values come from `analyse`.
  bool OpenWith(ui::Analyser analyse) {
    platform::trap::ResetForTests();
    ui_ = RecordUi();
    hosts_ = std::make_unique<TestHosts>(ui_);
    dir_ = std::make_unique<testing_support::TempDir>();
    ui::MainWindowHosts hosts = hosts_->Get();
    hosts.analyse = std::move(analyse);
    w_ = std::make_unique<ui::frmMain>(hosts);
    w_->Load();
    c_ = MainWindowControls(*w_);
    w_->Show();
    return QTest::qWaitForWindowExposed(w_.get()) && QTest::qWaitForWindowActive(w_.get());
  }
  std::string Path(const char* name) const { return dir_->Path() + "/" + name; }
  void List(const std::vector<std::string>& paths) {
    QStringList names;
    for (const std::string& p : paths) names << QString::fromStdString(p);
    Drop(*w_, names);
  }
  // Each file's own beats and root asked for; waits until all are analysed.
  void OwnLoopValues() {
    c_.optAcidProp[1]->setChecked(true);
    c_.chkOwn[0]->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(c_.lblAnalysis->text().isEmpty(), 30000);
  }
  int RowOf(const std::string& path) const {
    return c_.lvwFilesItems->Row(QByteArray::fromStdString(path));
  }
  QString ToWrite(const std::string& path, int role = Qt::DisplayRole) const {
    return c_.lvwFilesItems->index(RowOf(path), FileListModel::kToWrite).data(role).toString();
  }
  void Select(const std::vector<std::string>& paths) {
    c_.lvwFiles->clearSelection();
    for (const std::string& p : paths) {
      c_.lvwFiles->selectionModel()->select(
          c_.lvwFilesItems->index(RowOf(p), 0),
          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // Opens the editor of `path`'s "To write" cell by double-clicking it.
  QWidget* EditCell(const std::string& path) {
    const QModelIndex cell = c_.lvwFilesItems->index(RowOf(path), FileListModel::kToWrite);
    c_.lvwFiles->scrollTo(cell);
    const QPoint at = c_.lvwFiles->visualRect(cell).center();
    QTest::mouseClick(c_.lvwFiles->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(c_.lvwFiles->viewport(), Qt::LeftButton, {}, at);
    return c_.lvwFiles->indexWidget(cell) ? c_.lvwFiles->indexWidget(cell)
                                          : w_->findChild<QWidget*>("ownValuesEditor");
  }
  int WrittenBeats(const std::string& path) {
    const auto chunk = engine::ReadAcidChunk(path);
    return chunk ? chunk->settings.LoopBeats() : -1;
  }

 private slots:
  void cleanup() { Close(); }

  // Listed and analysed as 8 beats at 120 bpm, then replaced by a 4-beat
  // loop at 90 bpm: the loop is written as what it is now.
  void changedFileAnalysedAgain_data() {
    QTest::addColumn<bool>("byRename");
    QTest::newRow("replaced by a rename") << true;
    QTest::newRow("rewritten in place") << false;
  }
  void changedFileAnalysedAgain() {
    QFETCH(bool, byRename);
    QVERIFY(OpenWith({}));
    const std::string loop = Path("loop.wav");
    synthetic::WriteWave(loop, synthetic::DrumLoop(120, 2, 0, kRate, 3));
    List({loop});
    OwnLoopValues();
    QVERIFY2(ToWrite(loop).startsWith("8 beats (sound) at 120.00 bpm"), qPrintable(ToWrite(loop)));

    const auto shorter = synthetic::DrumLoop(90, 1, 0, kRate, 5);
    if (byRename) {
      const std::string other = Path("other.tmp");
      synthetic::WriteWave(other, shorter);
      QCOMPARE(std::rename(other.c_str(), loop.c_str()), 0);
    } else {
      synthetic::WriteWave(loop, shorter);
    }
    c_.cmdACIDize->click();
    const auto chunk = engine::ReadAcidChunk(loop);
    QVERIFY(chunk);
    QCOMPARE(chunk->settings.LoopBeats(), 4);
    QVERIFY2(std::abs(chunk->settings.Tempo() - 90.0f) < 0.01f,
             qPrintable(QString::number(chunk->settings.Tempo())));
    QVERIFY2(ToWrite(loop).startsWith("4 beats (sound) at 90.00 bpm"), qPrintable(ToWrite(loop)));
  }

  void unsureRowsMarkedAndSortedFirst() {
    QVERIFY(OpenWith(UnsureWhereNamed));
    const std::string sure1 = Path("a sure.wav"), unsure = Path("b unsure.wav"),
                      sure2 = Path("c sure.wav"), oddRoot = Path("d odd-root 110bpm.wav");
    synthetic::WriteWave(sure1, synthetic::DrumLoop(100, 2, 0, kRate, 7));
    synthetic::WriteWave(unsure, synthetic::DrumLoop(100, 2, 1, kRate, 8));
    synthetic::WriteWave(sure2, synthetic::DrumLoop(100, 2, 2, kRate, 9));
    synthetic::WriteWave(oddRoot, synthetic::HeldNote(57, 4 * 60.0 / 110, 1, kRate));
    List({sure1, unsure, sure2, oddRoot});
    OwnLoopValues();

    const int column = FileListModel::kToWrite;
    QVERIFY2(ToWrite(unsure).startsWith("8 beats (sound, unsure) at 100.00 bpm"),
             qPrintable(ToWrite(unsure)));
    QVERIFY2(ToWrite(unsure, Qt::ToolTipRole).contains("beats unsure: 16 also fits"),
             qPrintable(ToWrite(unsure, Qt::ToolTipRole)));
    QVERIFY2(ToWrite(oddRoot, Qt::ToolTipRole).contains("root unsure: E also fits"),
             qPrintable(ToWrite(oddRoot, Qt::ToolTipRole)));
    QVERIFY2(ToWrite(oddRoot).contains("root A (sound, unsure)"), qPrintable(ToWrite(oddRoot)));
    for (const std::string& p : {sure1, unsure, sure2, oddRoot}) {
      const QVariant mark = c_.lvwFilesItems->index(RowOf(p), column).data(Qt::DecorationRole);
      const bool marked = p == unsure || p == oddRoot;
      QCOMPARE(!mark.isNull(), marked);
      QCOMPARE(c_.lvwFilesItems->Unsure(RowOf(p)), marked);
    }

    // A click on the heading brings the unsure rows to the top.
    QHeaderView* header = c_.lvwFiles->header();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QCOMPARE(Entries(*w_),
             (QStringList{QString::fromStdString(unsure), QString::fromStdString(oddRoot),
                          QString::fromStdString(sure1), QString::fromStdString(sure2)}));

    // Set by hand, a value is sure: the mark goes.
    Select({unsure});
    c_.lvwFiles->setFocus();
    QTest::keyClick(c_.lvwFiles, Qt::Key_Asterisk);
    QVERIFY2(ToWrite(unsure).startsWith("16 beats (edited)"), qPrintable(ToWrite(unsure)));
    QVERIFY(!c_.lvwFilesItems->Unsure(RowOf(unsure)));
    QVERIFY(c_.lvwFilesItems->index(RowOf(unsure), column).data(Qt::DecorationRole).isNull());
  }

  // The beats of the selected rows, halved and doubled from the keyboard
  // and the menu; a count that cannot be halved stays; Acidize writes them.
  void beatsHalvedAndDoubled() {
    QVERIFY(OpenWith({}));
    const std::string a = Path("a.wav"), b = Path("b.wav"), c = Path("c.wav"),
                      three = Path("Waltz 3 beats 90bpm.wav");
    synthetic::WriteWave(a, synthetic::DrumLoop(100, 2, 0, kRate, 1));
    synthetic::WriteWave(b, synthetic::DrumLoop(100, 2, 0, kRate, 2));
    synthetic::WriteWave(c, synthetic::DrumLoop(100, 2, 0, kRate, 3));
    synthetic::WriteWave(three, synthetic::HeldNote(60, 3 * 60.0 / 90, 1, kRate));
    List({a, b, c, three});
    OwnLoopValues();
    QVERIFY2(ToWrite(three).startsWith("3 beats (name)"), qPrintable(ToWrite(three)));
    c_.lvwFiles->setFocus();

    Select({a, three});
    QTest::keyClick(c_.lvwFiles, Qt::Key_Slash);
    QVERIFY2(ToWrite(a).startsWith("4 beats (edited) at 50.00 bpm"), qPrintable(ToWrite(a)));
    QVERIFY2(ToWrite(three).startsWith("3 beats (name)"), qPrintable(ToWrite(three)));
    Select({b, three});
    QTest::keyClick(c_.lvwFiles, Qt::Key_Asterisk);
    QVERIFY2(ToWrite(b).startsWith("16 beats (edited) at 200.00 bpm"), qPrintable(ToWrite(b)));
    QVERIFY2(ToWrite(three).startsWith("6 beats (edited)"), qPrintable(ToWrite(three)));
    QVERIFY2(ToWrite(c).startsWith("8 beats (sound)"), qPrintable(ToWrite(c)));

    // The pop-up menu offers the same, for the selected rows.
    Select({c});
    QAction* halve = Named<QAction>(*w_, "mnuFilesHalve");
    QAction* twice = Named<QAction>(*w_, "mnuFilesDouble");
    emit c_.mnuFiles->aboutToShow();
    QVERIFY(halve->isVisible() && halve->isEnabled() && twice->isEnabled());
    halve->trigger();
    halve->trigger();
    QVERIFY2(ToWrite(c).startsWith("2 beats (edited)"), qPrintable(ToWrite(c)));
    halve->trigger();
    QVERIFY2(ToWrite(c).startsWith("1 beat (edited) at 12.50 bpm"), qPrintable(ToWrite(c)));
    twice->trigger();

    c_.cmdACIDize->click();
    QCOMPARE(WrittenBeats(a), 4);
    QCOMPARE(WrittenBeats(b), 16);
    QCOMPARE(WrittenBeats(c), 2);
    QCOMPARE(WrittenBeats(three), 6);

    // Without own values there is nothing to halve.
    c_.chkOwn[0]->setChecked(false);
    emit c_.mnuFiles->aboutToShow();
    QVERIFY(!halve->isVisible());
  }

  // A row left untagged for an unsure guess is what there is to review: it
  // is marked, comes first when sorted, shows the guess's grid under the
  // list, and its editor starts from the guess; confirmed there, or accepted
  // with others from the menu, it is written.
  void unsureGuessIsMarkedShownAndEditable() {
    QVERIFY(OpenWith(UnsureGuessNamed));
    const std::string sure = Path("a sure.wav"), guess = Path("b guess.wav"),
                      accepted = Path("c guess.wav");
    synthetic::WriteWave(sure, synthetic::DrumLoop(100, 2, 0, kRate, 1));
    synthetic::WriteWave(guess, synthetic::DrumLoop(100, 2, 0, kRate, 2));
    synthetic::WriteWave(accepted, synthetic::DrumLoop(100, 2, 0, kRate, 3));
    List({sure, guess, accepted});
    OwnLoopValues();
    QVERIFY2(ToWrite(guess).endsWith("left untagged until set by hand"),
             qPrintable(ToWrite(guess)));
    QVERIFY(!ToWrite(guess).contains("--accept-unsure"));
    QVERIFY(c_.lvwFilesItems->Unsure(RowOf(guess)));
    QVERIFY(!c_.lvwFilesItems->Unsure(RowOf(sure)));
    QVERIFY(!c_.lvwFilesItems->index(RowOf(guess), FileListModel::kToWrite)
                 .data(Qt::DecorationRole)
                 .isNull());
    QVERIFY(ToWrite(guess, Qt::ToolTipRole).contains("beats unsure: 16 also fits"));

    QHeaderView* header = c_.lvwFiles->header();
    const int column = FileListModel::kToWrite;
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QCOMPARE(Entries(*w_),
             (QStringList{QString::fromStdString(guess), QString::fromStdString(accepted),
                          QString::fromStdString(sure)}));

    Select({guess});
    auto* wave = Named<ui::WaveformView>(*w_, "wavSelected");
    QTRY_VERIFY_WITH_TIMEOUT(wave->Loaded() && wave->Path() == guess.c_str(), 10000);
    QCOMPARE(wave->Lines().size(), std::size_t{8});

    QWidget* editor = EditCell(guess);
    QVERIFY(editor);
    auto* beats = editor->findChild<QSpinBox*>("editBeats");
    QVERIFY(beats);
    QCOMPARE(beats->value(), 8);
    QTest::keyClick(beats, Qt::Key_Return);
    QVERIFY2(ToWrite(guess).startsWith("8 beats (edited)"), qPrintable(ToWrite(guess)));
    QVERIFY(!c_.lvwFilesItems->Unsure(RowOf(guess)));

    // The menu opened and closed on no selection does not turn the keys off.
    c_.lvwFiles->clearSelection();
    emit c_.mnuFiles->aboutToShow();
    emit c_.mnuFiles->aboutToHide();
    // The sure row selected too is left as it is.
    Select({accepted, sure});
    c_.lvwFiles->setFocus();
    QTest::keyClick(c_.lvwFiles, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY2(ToWrite(accepted).startsWith("8 beats (edited)"), qPrintable(ToWrite(accepted)));
    QVERIFY(!c_.lvwFilesItems->Unsure(RowOf(accepted)));
    QVERIFY2(!ToWrite(sure).contains("edited"), qPrintable(ToWrite(sure)));
    c_.cmdACIDize->click();
    QCOMPARE(WrittenBeats(guess), 8);
    QCOMPARE(WrittenBeats(accepted), 8);
    QCOMPARE(WrittenBeats(sure), 8);
  }

  // A row left untagged for an unsure guess is halved or doubled from that
  // guess, and then written; its root stays the one found.
  void unsureGuessHalvedAndDoubled() {
    QVERIFY(OpenWith(UnsureGuessNamed));
    const std::string halved = Path("a guess.wav"), doubled = Path("b guess.wav"),
                      nothing = Path("c guess.wav");
    synthetic::WriteWave(halved, synthetic::DrumLoop(100, 2, 0, kRate, 1));
    synthetic::WriteWave(doubled, synthetic::DrumLoop(100, 2, 0, kRate, 2));
    synthetic::WriteWave(nothing, synthetic::DrumLoop(100, 2, 0, kRate, 3));
    List({halved, doubled, nothing});
    OwnLoopValues();
    for (const std::string& p : {halved, doubled, nothing}) {
      QVERIFY2(ToWrite(p).contains("left untagged"), qPrintable(ToWrite(p)));
    }
    c_.lvwFiles->setFocus();
    Select({halved});
    QTest::keyClick(c_.lvwFiles, Qt::Key_Slash);
    QVERIFY2(ToWrite(halved).startsWith("4 beats (edited) at 50.00 bpm"),
             qPrintable(ToWrite(halved)));
    // Only the beats are set by hand: the root is the one found.
    QVERIFY2(ToWrite(halved).count("(edited)") == 1, qPrintable(ToWrite(halved)));
    Select({doubled});
    emit c_.mnuFiles->aboutToShow();
    Named<QAction>(*w_, "mnuFilesDouble")->trigger();
    QVERIFY2(ToWrite(doubled).startsWith("16 beats (edited) at 200.00 bpm"),
             qPrintable(ToWrite(doubled)));
    c_.cmdACIDize->click();
    QCOMPARE(WrittenBeats(halved), 4);
    QCOMPARE(WrittenBeats(doubled), 16);
    QCOMPARE(WrittenBeats(nothing), -1);
  }

  // The "To write" cell edited by hand: what is set is written.
  void valuesEditedInTheList() {
    QVERIFY(OpenWith({}));
    const std::string drums = Path("drums.wav"), quiet = Path("quiet.wav");
    synthetic::WriteWave(drums, synthetic::DrumLoop(100, 2, 0, kRate, 4));
    synthetic::WriteWave(quiet, synthetic::Silence(2.0, kRate));
    List({drums, quiet});
    OwnLoopValues();
    QVERIFY(ToWrite(quiet).contains("left untagged"));

    QWidget* editor = EditCell(drums);
    QVERIFY(editor);
    auto* beats = editor->findChild<QSpinBox*>("editBeats");
    auto* root = editor->findChild<QComboBox*>("editRoot");
    QVERIFY(beats && root);
    QCOMPARE(beats->value(), 8);
    QCOMPARE(root->currentIndex(), 0);
    beats->setValue(16);
    root->setCurrentIndex(3);  // D
    QTest::keyClick(beats, Qt::Key_Return);
    QVERIFY2(ToWrite(drums) == "16 beats (edited) at 200.00 bpm, root D (edited)",
             qPrintable(ToWrite(drums)));

    // A file in which nothing was found gets the values given to it.
    editor = EditCell(quiet);
    QVERIFY(editor);
    beats = editor->findChild<QSpinBox*>("editBeats");
    QVERIFY(beats);
    beats->setValue(4);
    QTest::keyClick(beats, Qt::Key_Return);
    QVERIFY2(ToWrite(quiet).startsWith("4 beats (edited) at 120.00 bpm"),
             qPrintable(ToWrite(quiet)));

    c_.cmdACIDize->click();
    const auto chunk = engine::ReadAcidChunk(drums);
    QVERIFY(chunk);
    QCOMPARE(chunk->settings.LoopBeats(), 16);
    QCOMPARE(chunk->settings.MidiBase() % 12, 2);
    QCOMPARE(WrittenBeats(quiet), 4);
  }

  // Under the list, the selected file's sound with the grid of the beats it
  // would be written with: bars stronger, redrawn when the count changes.
  void waveformOfSelectedFile() {
    QVERIFY(OpenWith({}));
    const std::string drums = Path("drums.wav"), quiet = Path("quiet.wav");
    synthetic::WriteWave(drums, synthetic::DrumLoop(100, 2, 0, kRate, 4), 2);
    synthetic::WriteWave(quiet, synthetic::Silence(2.0, kRate));
    List({drums, quiet});
    auto* wave = Named<ui::WaveformView>(*w_, "wavSelected");
    QVERIFY(wave->isHidden());
    const int listHeight = c_.lvwFiles->height();
    OwnLoopValues();
    QVERIFY(wave->isVisible());
    QVERIFY(wave->geometry().top() > c_.lvwFiles->geometry().bottom());
    QVERIFY(c_.lvwFiles->height() < listHeight);

    Select({drums});
    QTRY_VERIFY_WITH_TIMEOUT(wave->Loaded(), 10000);
    QCOMPARE(wave->Path(), QByteArray::fromStdString(drums));
    QVERIFY(std::abs(wave->Audio().seconds - 4.8) < 0.01);
    QVERIFY(*std::max_element(wave->Audio().high.begin(), wave->Audio().high.end()) > 0.2f);
    auto lines = [wave] {
      QStringList shown;
      for (const ui::GridLine& l : wave->Lines())
        shown << QStringLiteral("%1%2").arg(l.at).arg(l.bar ? "|" : "");
      return shown.join(' ');
    };
    QCOMPARE(lines(), QStringLiteral("0| 0.125 0.25 0.375 0.5| 0.625 0.75 0.875"));
    c_.lvwFiles->setFocus();
    QTest::keyClick(c_.lvwFiles, Qt::Key_Slash);
    QCOMPARE(lines(), QStringLiteral("0| 0.25 0.5 0.75"));

    // Nothing found: the sound without a grid.
    Select({quiet});
    QTRY_VERIFY_WITH_TIMEOUT(wave->Loaded() && wave->Path() == quiet.c_str(), 10000);
    QVERIFY(wave->Lines().empty());
    QCOMPARE(*std::max_element(wave->Audio().high.begin(), wave->Audio().high.end()), 0.0f);
    wave->grab();  // draws without fault

    c_.chkOwn[0]->setChecked(false);
    QVERIFY(wave->isHidden());
    QCOMPARE(c_.lvwFiles->height(), listHeight);
  }

  // With own values asked for, Preview plays the loop twice with a click on
  // every beat it would be written with; without, the file itself.
  void previewWithClicks() {
    QVERIFY(OpenWith({}));
    const std::string drums = Path("drums.wav");
    synthetic::WriteWave(drums, synthetic::DrumLoop(100, 2, 0, kRate, 4), 2);
    List({drums});
    const QModelIndex name = c_.lvwFilesItems->index(RowOf(drums), 0);
    QTest::mouseClick(c_.lvwFiles->viewport(), Qt::LeftButton, {},
                      c_.lvwFiles->visualRect(name).center());
    QVERIFY(c_.cmdPreview->isEnabled());
    std::vector<std::string>& played = hosts_->played->paths;
    c_.cmdPreview->click();
    QCOMPARE(played, std::vector<std::string>{drums});

    OwnLoopValues();
    c_.cmdPreview->click();
    QTRY_COMPARE_WITH_TIMEOUT(played.size(), std::size_t{2}, 10000);
    const std::string rendered = played[1];
    QVERIFY(rendered != drums);
    QVERIFY(QFileInfo(QString::fromStdString(rendered)).isFile());

    auto read = [](const std::string& path, SF_INFO& info) {
      SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
      std::vector<float> audio(static_cast<std::size_t>(info.frames * info.channels));
      if (f) sf_readf_float(f, audio.data(), info.frames);
      sf_close(f);
      return audio;
    };
    SF_INFO original{}, withClicks{};
    const std::vector<float> plain = read(drums, original);
    const std::vector<float> heard = read(rendered, withClicks);
    QCOMPARE(withClicks.channels, 2);
    QCOMPARE(withClicks.samplerate, kRate);
    QCOMPARE(withClicks.frames, 2 * original.frames);
    // The loop's sound everywhere, plus a click just after each of the 8 beats, twice.
    auto added = [&](int64_t from, int64_t to) {
      float most = 0.0f;
      for (int64_t f = from; f < to; ++f) {
        const auto i = static_cast<std::size_t>(f * 2);
        const float was = plain[static_cast<std::size_t>((f % original.frames) * 2)];
        most = std::max(most, std::abs(heard[i] - was));
      }
      return most;
    };
    const int64_t beat = original.frames / 8;
    for (int b = 0; b < 16; ++b) {
      const int64_t at = b * beat;
      QVERIFY2(added(at, at + kRate / 100) > 0.05f, qPrintable(QString::number(b)));
      QVERIFY2(added(at + beat / 2, at + beat - 20) < 0.001f, qPrintable(QString::number(b)));
    }

    // The next preview replaces the file; closing the window removes it.
    c_.cmdPreview->click();
    QTRY_COMPARE_WITH_TIMEOUT(played.size(), std::size_t{3}, 10000);
    QVERIFY(!QFileInfo::exists(QString::fromStdString(rendered)));
    const QString last = QString::fromStdString(played[2]);
    QVERIFY(QFileInfo(last).isFile());
    Close();
    QVERIFY(!QFileInfo::exists(last));
  }

  // While files are analysed, "Analysing 1 of 2" shows below the waveform,
  // not hidden under it.
  void analysisProgressShownBelowWaveform() {
    static std::atomic<bool> release{false};
    release = false;
    // Let go on every way out, or closing the window waits for the workers forever.
    struct Release {
      ~Release() { release = true; }
    } atExit;
    QVERIFY(OpenWith([](const std::string& path, const analysis::AutoChoice& choice) {
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return analysis::OwnValuesOf(path, choice);
    }));
    const std::string a = Path("a.wav"), b = Path("b.wav");
    synthetic::WriteWave(a, synthetic::DrumLoop(100, 2, 0, kRate, 1));
    synthetic::WriteWave(b, synthetic::DrumLoop(100, 2, 0, kRate, 2));
    List({a, b});
    c_.optAcidProp[1]->setChecked(true);
    c_.chkOwn[0]->setChecked(true);
    auto* wave = Named<ui::WaveformView>(*w_, "wavSelected");
    QVERIFY(wave->isVisible());
    QVERIFY2(c_.lblAnalysis->text().startsWith("Analysing 1 of 2"),
             qPrintable(c_.lblAnalysis->text()));
    const QRect status = c_.lblAnalysis->geometry();
    QVERIFY(!status.intersects(wave->geometry()));
    QVERIFY(!status.intersects(c_.lvwFiles->geometry()));
    QVERIFY(w_->rect().contains(status));
    QCOMPARE(w_->childAt(status.center()), c_.lblAnalysis);
    release = true;
    QTRY_VERIFY_WITH_TIMEOUT(c_.lblAnalysis->text().isEmpty(), 30000);
  }

  // The count of an unsure guess set in its editor, or the guess accepted:
  // the root found stays the one found, not "edited", and its octave goes to
  // the sampler chunk.
  void guessSetInEditorKeepsItsRoot_data() {
    QTest::addColumn<bool>("accepted");
    QTest::newRow("set in the editor") << false;
    QTest::newRow("Accept Guesses") << true;
  }
  void guessSetInEditorKeepsItsRoot() {
    QFETCH(bool, accepted);
    QVERIFY(OpenWith(UnsureGuessNamed));
    const std::string bass = Path("bass guess 110bpm.wav");
    synthetic::WriteWave(bass, synthetic::HeldNote(45, 4 * 60.0 / 110, 1, kRate));  // A2
    List({bass});
    Named<QCheckBox>(*w_, "chkSmpl")->setChecked(true);
    OwnLoopValues();
    QVERIFY2(ToWrite(bass).endsWith("left untagged until set by hand"), qPrintable(ToWrite(bass)));
    Select({bass});
    c_.lvwFiles->setFocus();
    const int count = accepted ? 4 : 8;
    if (accepted) {
      QTest::keyClick(c_.lvwFiles, Qt::Key_Return, Qt::ControlModifier);
    } else {
      QTest::keyClick(c_.lvwFiles, Qt::Key_F2);
      auto* beats = w_->findChild<QSpinBox*>("editBeats");
      QVERIFY(beats);
      QCOMPARE(beats->value(), 4);
      beats->setValue(count);
      QTest::keyClick(beats, Qt::Key_Return);
    }
    QVERIFY2(ToWrite(bass).startsWith(QStringLiteral("%1 beats (edited) at %2.00 bpm, root A")
                                          .arg(count)
                                          .arg(count * 110 / 4)),
             qPrintable(ToWrite(bass)));
    QVERIFY2(ToWrite(bass).count("(edited)") == 1, qPrintable(ToWrite(bass)));
    c_.cmdACIDize->click();
    QCOMPARE(WrittenBeats(bass), count);
    const auto instrument = testing_support::SndfileInstrument(bass);
    QVERIFY(instrument);
    QCOMPARE(int(instrument->basenote), 45);
  }

  // Acidize pressed while the list is still analysed: the batch waits for
  // the background, the window drawing meanwhile, instead of listening to
  // each file on the window's own thread and holding the window still.
  void batchWaitsForTheBackgroundAnalysis() {
    static std::atomic<bool> release{false};
    static std::atomic<int> onWindowThread{0};
    release = false;
    onWindowThread = 0;
    struct Release {
      ~Release() { release = true; }
    } atExit;
    QVERIFY(OpenWith([](const std::string& path, const analysis::AutoChoice& choice) {
      if (QThread::currentThread() == qApp->thread()) {
        ++onWindowThread;
      } else {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return analysis::OwnValuesOf(path, choice);
    }));
    std::vector<std::string> paths;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
      paths.push_back(Path(name));
      synthetic::WriteWave(paths.back(), synthetic::DrumLoop(100, 2, 0, kRate, 1));
    }
    List(paths);
    c_.optAcidProp[1]->setChecked(true);
    c_.chkOwn[0]->setChecked(true);
    QVERIFY(c_.lblAnalysis->text().startsWith("Analysing 1 of 3"));
    // Let go only once the batch runs the window's events.
    QTimer::singleShot(0, [] { release = true; });
    c_.cmdACIDize->click();
    QCOMPARE(onWindowThread.load(), 0);
    QCOMPARE(ui_->Texts(), (std::vector<std::string>{
                               "Operation completed. 3 tagged, 0 finished, 0 skipped, 0 failed."}));
    for (const std::string& p : paths) QCOMPARE(WrittenBeats(p), 8);
  }

  // Stop pressed while the batch waits for a file's analysis: nothing more
  // is tagged, and the window is usable again.
  void stopWhileBatchWaitsForAnalysis() {
    static std::atomic<bool> release{false};
    release = false;
    struct Release {
      ~Release() { release = true; }
    } atExit;
    QVERIFY(OpenWith([](const std::string& path, const analysis::AutoChoice& choice) {
      while (!release && QThread::currentThread() != qApp->thread())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return analysis::OwnValuesOf(path, choice);
    }));
    const std::string a = Path("a.wav");
    synthetic::WriteWave(a, synthetic::DrumLoop(100, 2, 0, kRate, 1));
    List({a});
    c_.optAcidProp[1]->setChecked(true);
    c_.chkOwn[0]->setChecked(true);
    QTimer::singleShot(0, [] { Working()->cmdStop->click(); });
    c_.cmdACIDize->click();
    QCOMPARE(WrittenBeats(a), -1);
    QCOMPARE(ui_->Texts(), (std::vector<std::string>{
                               "Operation cancelled. 0 tagged, 0 finished, 0 skipped, 0 failed."}));
    QVERIFY(w_->isEnabled());
    release = true;
    QTRY_VERIFY_WITH_TIMEOUT(c_.lblAnalysis->text().isEmpty(), 30000);
  }

  // A file the window tagged itself keeps its values: the next batch does
  // not listen to it again (its sound and name are as they were).
  void fileTaggedByTheWindowIsNotAnalysedAgain() {
    static std::atomic<int> analysed{0};
    analysed = 0;
    QVERIFY(OpenWith([](const std::string& path, const analysis::AutoChoice& choice) {
      ++analysed;
      return analysis::OwnValuesOf(path, choice);
    }));
    const std::string drums = Path("drums.wav");
    synthetic::WriteWave(drums, synthetic::DrumLoop(100, 2, 0, kRate, 4));
    List({drums});
    OwnLoopValues();
    QCOMPARE(analysed.load(), 1);
    c_.cmdACIDize->click();
    QCOMPARE(WrittenBeats(drums), 8);
    ui_->answers.push_back(platform::kConfirmYes);
    c_.cmdACIDize->click();
    QCOMPARE(ui_->asked.size(), std::size_t{1});
    QCOMPARE(WrittenBeats(drums), 8);
    QCOMPARE(analysed.load(), 1);
  }

  // Own values ticked off and on again, or another choice made and then
  // this one again, bring back what was found and set by hand: a slip of
  // the mouse or of an access key does not undo a review.
  void choiceMadeAgainKeepsTheReview() {
    static std::atomic<int> analysed{0};
    analysed = 0;
    QVERIFY(OpenWith([](const std::string& path, const analysis::AutoChoice& choice) {
      ++analysed;
      return analysis::OwnValuesOf(path, choice);
    }));
    const std::string a = Path("a.wav"), b = Path("b.wav");
    synthetic::WriteWave(a, synthetic::DrumLoop(100, 2, 0, kRate, 1));
    synthetic::WriteWave(b, synthetic::DrumLoop(100, 2, 0, kRate, 2));
    List({a, b});
    OwnLoopValues();
    QCOMPARE(analysed.load(), 2);
    Select({a});
    c_.lvwFiles->setFocus();
    QTest::keyClick(c_.lvwFiles, Qt::Key_Asterisk);
    const QString edited = ToWrite(a);
    QVERIFY2(edited.startsWith("16 beats (edited)"), qPrintable(edited));

    c_.chkOwn[0]->setChecked(false);
    QVERIFY(c_.lvwFiles->isColumnHidden(FileListModel::kToWrite));
    c_.chkOwn[0]->setChecked(true);
    QCOMPARE(ToWrite(a), edited);
    c_.optAcidProp[0]->setChecked(true);
    c_.optAcidProp[1]->setChecked(true);
    QCOMPARE(ToWrite(a), edited);
    QVERIFY2(ToWrite(b).startsWith("8 beats (sound)"), qPrintable(ToWrite(b)));
    QVERIFY(c_.lblAnalysis->text().isEmpty());
    QCOMPARE(analysed.load(), 2);
    c_.cmdACIDize->click();
    QCOMPARE(WrittenBeats(a), 16);
    QCOMPARE(WrittenBeats(b), 8);
  }

  // A count typed in by mistake shows, before it is written, that its
  // tempo lies outside what loops are played at.
  void editedCountOutOfTempoRangeSaysSo_data() {
    QTest::addColumn<int>("beats");
    QTest::addColumn<QString>("toWrite");
    QTest::newRow("35 for 3.5") << 35 << "35 beats (edited) at 437.50 bpm (outside 40 to 300), ";
    QTest::newRow("1 for 16") << 1 << "1 beat (edited) at 12.50 bpm (outside 40 to 300), ";
    QTest::newRow("in range") << 16 << "16 beats (edited) at 200.00 bpm, ";
  }
  void editedCountOutOfTempoRangeSaysSo() {
    QFETCH(int, beats);
    QFETCH(QString, toWrite);
    QVERIFY(OpenWith({}));
    const std::string drums = Path("drums.wav");
    synthetic::WriteWave(drums, synthetic::DrumLoop(100, 2, 0, kRate, 4));
    List({drums});
    OwnLoopValues();
    QVERIFY2(!ToWrite(drums).contains("outside"), qPrintable(ToWrite(drums)));
    Select({drums});
    c_.lvwFiles->setFocus();
    QTest::keyClick(c_.lvwFiles, Qt::Key_F2);
    auto* editor = w_->findChild<QSpinBox*>("editBeats");
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QString::number(beats));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY2(ToWrite(drums).startsWith(toWrite), qPrintable(ToWrite(drums)));
    // Written as set all the same: the user saw it.
    c_.cmdACIDize->click();
    QCOMPARE(WrittenBeats(drums), beats);
  }

  // A row that cannot be halved stays as it is and says why below the
  // list, until another row is selected.
  void notHalvedSaysWhy_data() {
    QTest::addColumn<bool>("disk");
    QTest::addColumn<QString>("note");
    QTest::newRow("loop") << false << "Not halved: 3 beats have no whole half.";
    QTest::newRow("disk-based") << true << "Not halved: 90.00 bpm halved is below 60 bpm.";
  }
  void notHalvedSaysWhy() {
    QFETCH(bool, disk);
    QFETCH(QString, note);
    QVERIFY(OpenWith({}));
    const std::string waltz = Path("Waltz 3 beats 90bpm.wav"), other = Path("other.wav");
    synthetic::WriteWave(waltz, synthetic::HeldNote(60, 3 * 60.0 / 90, 1, kRate));
    synthetic::WriteWave(other, synthetic::DrumLoop(100, 2, 0, kRate, 4));
    List({waltz, other});
    c_.optAcidProp[disk ? 2 : 1]->setChecked(true);
    c_.chkOwn[disk ? 1 : 0]->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(c_.lblAnalysis->text().isEmpty(), 30000);
    const QString before = ToWrite(waltz);
    Select({waltz});
    c_.lvwFiles->setFocus();
    QTest::keyClick(c_.lvwFiles, Qt::Key_Slash);
    QCOMPARE(ToWrite(waltz), before);
    QCOMPARE(c_.lblAnalysis->text(), note);
    Select({other});
    QCOMPARE(c_.lblAnalysis->text(), QString());
  }

  // The keypad's / and * halve and double, and its Enter with Ctrl accepts
  // the guesses, as the main keys do.
  void keypadKeysWork() {
    QVERIFY(OpenWith(UnsureGuessNamed));
    const std::string drums = Path("drums.wav"), guess = Path("drums guess.wav");
    synthetic::WriteWave(drums, synthetic::DrumLoop(100, 2, 0, kRate, 4));
    synthetic::WriteWave(guess, synthetic::DrumLoop(100, 2, 0, kRate, 5));
    List({drums, guess});
    OwnLoopValues();
    c_.lvwFiles->setFocus();
    Select({drums});
    QTest::keyClick(c_.lvwFiles, Qt::Key_Slash, Qt::KeypadModifier);
    QVERIFY2(ToWrite(drums).startsWith("4 beats (edited)"), qPrintable(ToWrite(drums)));
    QTest::keyClick(c_.lvwFiles, Qt::Key_Asterisk, Qt::KeypadModifier);
    QTest::keyClick(c_.lvwFiles, Qt::Key_Asterisk, Qt::KeypadModifier);
    QVERIFY2(ToWrite(drums).startsWith("16 beats (edited)"), qPrintable(ToWrite(drums)));
    Select({guess});
    QTest::keyClick(c_.lvwFiles, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QVERIFY2(ToWrite(guess).startsWith("8 beats (edited)"), qPrintable(ToWrite(guess)));
    QVERIFY(ui_->Quiet());
  }

  // Rows removed while the list is analysed are analysed no more, and the
  // progress counts only the files still listed.
  void rowsRemovedWhileAnalysedAreDropped() {
    static std::atomic<bool> release{false};
    static std::atomic<int> analysed{0};
    release = false;
    analysed = 0;
    struct Release {
      ~Release() { release = true; }
    } atExit;
    QVERIFY(OpenWith([](const std::string& path, const analysis::AutoChoice& choice) {
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ++analysed;
      return analysis::OwnValuesOf(path, choice);
    }));
    constexpr int kFiles = 20, kKept = 2, kMostWorkers = 4;
    std::vector<std::string> paths;
    for (int i = 0; i < kFiles; ++i) {
      paths.push_back(
          Path(QStringLiteral("loop%1.wav").arg(i, 2, 10, QChar(u'0')).toUtf8().constData()));
      synthetic::WriteWave(paths.back(), synthetic::DrumLoop(100, 1, 0, kRate, i));
    }
    List(paths);
    c_.optAcidProp[1]->setChecked(true);
    c_.chkOwn[0]->setChecked(true);
    QCOMPARE(c_.lblAnalysis->text(), QStringLiteral("Analysing 1 of %1").arg(kFiles));
    Select(std::vector<std::string>(paths.begin() + kKept, paths.end()));
    c_.lvwFiles->setFocus();
    QTest::keyClick(c_.lvwFiles, Qt::Key_Delete);
    QCOMPARE(c_.lvwFilesItems->Count(), kKept);
    // Those being analysed at the moment still come in; none of the others.
    const QString progress = c_.lblAnalysis->text();
    QVERIFY2(progress.startsWith("Analysing 1 of "), qPrintable(progress));
    QVERIFY2(progress.mid(15).toInt() <= kKept + kMostWorkers, qPrintable(progress));
    release = true;
    QTRY_VERIFY_WITH_TIMEOUT(c_.lblAnalysis->text().isEmpty(), 30000);
    QVERIFY(analysed <= kKept + kMostWorkers);
    for (int i = 0; i < kKept; ++i) {
      QVERIFY2(ToWrite(paths[i]).contains("beats (sound)"), qPrintable(ToWrite(paths[i])));
    }
  }

  // Enter in the editor's root box closes it with the focus back in the
  // list, not on Acidize, where the next Enter would tag every file.
  void editorClosedFromRootBoxLeavesFocusInList() {
    QVERIFY(OpenWith({}));
    const std::string drums = Path("drums.wav"), other = Path("other.wav");
    synthetic::WriteWave(drums, synthetic::DrumLoop(100, 2, 0, kRate, 4));
    synthetic::WriteWave(other, synthetic::DrumLoop(100, 2, 0, kRate, 5));
    List({drums, other});
    OwnLoopValues();
    Select({drums});
    c_.lvwFiles->setFocus();
    QTest::keyClick(c_.lvwFiles, Qt::Key_F2);
    auto* root = w_->findChild<QComboBox*>("editRoot");
    QVERIFY(root);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), root);
    QTest::keyClick(root, Qt::Key_Down);
    QTest::keyClick(root, Qt::Key_Return);
    QVERIFY2(ToWrite(drums).contains("root C (edited)"), qPrintable(ToWrite(drums)));
    QTRY_VERIFY(!w_->findChild<QComboBox*>("editRoot"));
    QCOMPARE(QApplication::focusWidget(), c_.lvwFiles);
    // The list's keys work on at once.
    QTest::keyClick(c_.lvwFiles, Qt::Key_Asterisk);
    QVERIFY2(ToWrite(drums).startsWith("16 beats (edited)"), qPrintable(ToWrite(drums)));
    QVERIFY(ui_->Quiet());
    QCOMPARE(WrittenBeats(drums), -1);
  }

  // Escape closes the editor and puts the row back as it was: what was
  // typed there and then cancelled is not written.
  void escapeInEditorPutsRowBack_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("sure values") << QStringLiteral("drums.wav");
    QTest::newRow("unsure guess") << QStringLiteral("drums guess.wav");
  }
  void escapeInEditorPutsRowBack() {
    QFETCH(QString, name);
    QVERIFY(OpenWith(UnsureGuessNamed));
    const std::string drums = Path(name.toUtf8().constData());
    synthetic::WriteWave(drums, synthetic::DrumLoop(100, 2, 0, kRate, 4));
    List({drums});
    OwnLoopValues();
    const QString before = ToWrite(drums);
    const bool unsure = c_.lvwFilesItems->Unsure(RowOf(drums));
    Select({drums});
    c_.lvwFiles->setFocus();
    QTest::keyClick(c_.lvwFiles, Qt::Key_F2);
    auto* beats = w_->findChild<QSpinBox*>("editBeats");
    QVERIFY(beats);
    beats->selectAll();
    QTest::keyClicks(beats, "35");
    QVERIFY2(ToWrite(drums).startsWith("35 beats (edited)"), qPrintable(ToWrite(drums)));
    QTest::keyClick(beats, Qt::Key_Escape);
    QTRY_VERIFY(!w_->findChild<QSpinBox*>("editBeats"));
    QCOMPARE(ToWrite(drums), before);
    QCOMPARE(c_.lvwFilesItems->Unsure(RowOf(drums)), unsure);
    QCOMPARE(QApplication::focusWidget(), c_.lvwFiles);
    c_.cmdACIDize->click();
    QCOMPARE(WrittenBeats(drums), unsure ? -1 : 8);
  }

  // A track's tempo set by hand, through the menu's key.
  void diskTempoEdited() {
    QVERIFY(OpenWith({}));
    const std::string drums = Path("drums.wav");
    synthetic::WriteWave(drums, synthetic::DrumLoop(100, 2, 0, kRate, 4));
    List({drums});
    c_.optAcidProp[2]->setChecked(true);
    c_.chkOwn[1]->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(c_.lblAnalysis->text().isEmpty(), 30000);
    Select({drums});
    c_.lvwFiles->setFocus();
    QTest::keyClick(c_.lvwFiles, Qt::Key_F2);
    auto* tempo = w_->findChild<QDoubleSpinBox*>("editTempo");
    QVERIFY(tempo);
    QVERIFY(std::abs(tempo->value() - 100.0) < 1.0);
    tempo->setValue(97.5);
    QVERIFY2(ToWrite(drums).startsWith("97.50 bpm (edited)"), qPrintable(ToWrite(drums)));
    QTest::keyClick(tempo, Qt::Key_Return);
    QVERIFY2(ToWrite(drums).startsWith("97.50 bpm (edited)"), qPrintable(ToWrite(drums)));
    c_.cmdACIDize->click();
    const auto chunk = engine::ReadAcidChunk(drums);
    QVERIFY(chunk);
    QCOMPARE(chunk->settings.Tempo(), 97.5f);
  }
};

QTEST_MAIN(ReviewTest)
#include "tst_review.moc"
