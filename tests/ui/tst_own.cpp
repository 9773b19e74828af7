// SPDX-License-Identifier: GPL-3.0-or-later
// Each file's own values: asked for in the panel, found in the background,
// shown in the list before the batch and written file by file.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "ShownWindow.h"
#include "analysis/SyntheticAudio.h"
#include "engine/acidize.h"
#include "ui/OwnValues.h"

using namespace window_tests;
using ui::FileListModel;

class OwnValuesTest : public QObject, private ShownWindow {
  Q_OBJECT

 private:
  struct Folder {
    std::string named, drums, tone, silence;
  };
  // A named loop, a drum loop whose name tells nothing, a held C whose name
  // gives only its tempo, and silence.
  Folder MixedFolder() {
    constexpr int kRate = 22050;
    Folder f{dir_->Path() + "/Bass Am 120bpm.wav", dir_->Path() + "/groove.wav",
             dir_->Path() + "/Pad 110bpm.wav", dir_->Path() + "/quiet.wav"};
    synthetic::WriteWave(f.named, synthetic::HeldNote(45, 2.0, 1, kRate), 2);
    synthetic::WriteWave(f.drums, synthetic::DrumLoop(100, 2, 0, kRate, 7));
    synthetic::WriteWave(f.tone, synthetic::HeldNote(60, 4 * 60.0 / 110, 1, kRate));
    synthetic::WriteWave(f.silence, synthetic::Silence(2.0, kRate));
    Drop(*w_, {QString::fromStdString(f.named), QString::fromStdString(f.drums),
               QString::fromStdString(f.tone), QString::fromStdString(f.silence)});
    return f;
  }
  QString Cell(int row, int column, int role = Qt::DisplayRole) const {
    return c_.lvwFilesItems->index(row, column).data(role).toString();
  }

 private slots:
  void init() { QVERIFY(Open()); }
  void cleanup() { Close(); }

  void loopValuesShownThenWritten() {
    const Folder f = MixedFolder();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    c_.optAcidProp[1]->setChecked(true);
    QVERIFY(c_.chkOwn[0]->isEnabled() && !c_.chkOwn[1]->isEnabled());
    // Its access key reaches it.
    QTest::keyClick(w_.get(), Qt::Key_W, Qt::AltModifier);
    QTRY_VERIFY(c_.chkOwn[0]->isChecked());
    // Ticked again, it restarts the analysis and shows the progress at once.
    c_.chkOwn[0]->click();
    c_.chkOwn[0]->click();
    QVERIFY(c_.chkOwn[0]->isChecked());
    // The fixed values are not used meanwhile.
    QVERIFY(!c_.txtBeats->isEnabled());
    QVERIFY2(QRegularExpression("^Analysing [1-4] of 4$").match(c_.lblAnalysis->text()).hasMatch(),
             qPrintable(c_.lblAnalysis->text()));
    // The status clears once no listed file waits for its values.
    QTRY_VERIFY_WITH_TIMEOUT(c_.lblAnalysis->text().isEmpty(), 30000);

    const int col = FileListModel::kToWrite;
    QCOMPARE(Cell(0, col), QStringLiteral("4 beats (name) at 120.00 bpm, root A minor (name)"));
    QCOMPARE(Cell(1, col),
             QStringLiteral("8 beats (sound) at 100.00 bpm, no root (nothing found)"));
    QCOMPARE(Cell(2, col), QStringLiteral("4 beats (name) at 110.00 bpm, root C (sound)"));
    QCOMPARE(Cell(3, col),
             QStringLiteral("no beats found in its name or its sound; left untagged"));

    c_.cmdACIDize->click();
    // Silence is reported in its row, not in a message box of its own.
    QCOMPARE(ui_->Texts().size(), size_t{1});
    QVERIFY(ui_->Texts()[0].rfind("Operation completed. 3 tagged, 0 finished, 0 skipped, 1 failed.",
                                  0) == 0);
    struct Expected {
      std::string path;
      int beats;
      int note;  // pitch class; -1: no root
    };
    for (const Expected& e :
         {Expected{f.named, 4, 9}, Expected{f.drums, 8, -1}, Expected{f.tone, 4, 0}}) {
      const auto chunk = engine::ReadAcidChunk(e.path);
      QVERIFY2(chunk, e.path.c_str());
      QCOMPARE(chunk->settings.LoopBeats(), e.beats);
      // A loop without a root note is not transposed.
      QCOMPARE(chunk->settings.Mode(), e.note >= 0 ? 22 : 20);
      if (e.note >= 0) QCOMPARE(chunk->settings.MidiBase() % 12, e.note);
    }
    QVERIFY(!engine::ReadAcidChunk(f.silence));
    QCOMPARE(Cell(0, FileListModel::kOutcome),
             ui::OutcomeText({ui::ListOutcome::Kind::Tagged, {}}));
    QCOMPARE(Cell(3, FileListModel::kOutcome, Qt::ToolTipRole),
             QStringLiteral("no beats found in its name or its sound; left untagged"));
  }

  // The note heard with its octave goes with the values, for the sampler
  // chunk; a root set by hand has none.
  void unityNoteOfTheNoteHeard() {
    const std::string path = dir_->Path() + "/sub.wav";
    // -R: the same dither on every run, so the sound analysed never changes.
    const std::string render =
        "sox -R -n -r 44100 -c 1 -b 16 '" + path + "' synth 2 sine 51.91 fade 0 2 0.3";
    QCOMPARE(std::system(render.c_str()), 0);
    analysis::AutoChoice choice;
    choice.panel.choice = engine::kChoiceLoop;
    choice.root = true;
    const QByteArray key = QByteArray::fromStdString(path);
    const ui::OwnValues own = ui::OwnValuesOf(key, choice);
    QVERIFY(own.panel);
    QCOMPARE(own.panel->loopRoot, 9);  // G#
    QCOMPARE(own.RootMidi(), std::optional<int>(32));
    engine::PanelValues beats = *own.panel;
    beats.beats = 8;
    QCOMPARE(ui::EditedValues(key, own, beats).RootMidi(), std::optional<int>(32));
    engine::PanelValues root = *own.panel;
    root.loopRoot = 5;  // E
    QVERIFY(!ui::EditedValues(key, own, root).RootMidi());
  }

  // Acidize pressed before the background is done: the batch analyses what
  // is missing itself rather than guessing.
  void diskTempoAtOnce() {
    const Folder f = MixedFolder();
    c_.optAcidProp[2]->setChecked(true);
    c_.chkOwn[1]->setChecked(true);
    QVERIFY(!c_.txtTempo->isEnabled() && !c_.chkTempo->isEnabled());
    c_.cmdACIDize->click();
    QCOMPARE(ui_->Texts().size(), size_t{1});
    QVERIFY(ui_->Texts()[0].rfind("Operation completed.", 0) == 0);
    const auto named = engine::ReadAcidChunk(f.named);
    QVERIFY(named);
    QCOMPARE(named->settings.Tempo(), 120.0f);
    QCOMPARE(named->settings.MidiBase() % 12, 9);
    const auto drums = engine::ReadAcidChunk(f.drums);
    QVERIFY(drums);
    QVERIFY(std::abs(drums->settings.Tempo() - 100.0f) < 1.0f);
    QVERIFY(!engine::ReadAcidChunk(f.silence));
    QCOMPARE(Cell(3, FileListModel::kToWrite),
             QStringLiteral("no tempo found in its name or its sound; left untagged"));
  }
};

QTEST_MAIN(OwnValuesTest)
#include "tst_own.moc"
