// SPDX-License-Identifier: GPL-3.0-or-later
// The sampler chunk and the tag checks in the window: "Also write sampler
// root and loop", the "Sampler" column, "Remove Acid Tag" and the marks of
// tags that disagree with their file, on real files read back from disk.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "ShownWindow.h"
#include "engine/AcidMode.h"
#include "engine/Notes.h"
#include "engine/SmplChunk.h"
#include "engine/WaveFacts.h"
#include "engine/clsAcidSettings.h"
#include "support/Installed.h"
#include "support/SndfileInstrument.h"
#include "support/TempDir.h"

using namespace window_tests;
using testing_support::Installed;
using testing_support::TempDir;
using ui::FileListModel;

namespace {

Bytes AcidBody(int32_t mode, int beats, float tempo, int root) {
  engine::clsAcidSettings s;
  s.SetMode(mode);
  s.SetLoopBeats(beats);
  s.SetTempo(tempo);
  s.SetMidiBase(static_cast<int16_t>(root));
  const auto body = s.Contents();
  return Bytes(body.begin(), body.end());
}

Bytes SmplBody(uint32_t unity, std::vector<engine::SmplLoop> loops) {
  engine::SmplChunk c;
  c.midiUnityNote = unity;
  c.loops = std::move(loops);
  return c.Encode();
}

// Two seconds of a 440 Hz sine at 44.1 kHz, written by libsndfile with its
// own instrument data (an A4 root and a loop), as a sampler editor leaves it.
bool WriteWithSndfile(const std::string& path) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  SF_INSTRUMENT instrument{};
  instrument.basenote = 69;
  instrument.velocity_hi = 127;
  instrument.key_hi = 127;
  instrument.loop_count = 1;
  instrument.loops[0].mode = SF_LOOP_FORWARD;
  instrument.loops[0].start = 0;
  instrument.loops[0].end = 44100;
  const bool set = sf_command(file, SFC_SET_INSTRUMENT, &instrument, sizeof instrument) == SF_TRUE;
  std::vector<short> samples(88200 * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<short>(8000 * std::sin(2 * M_PI * 440 * double(i / 2) / 44100));
  }
  const bool written = sf_writef_short(file, samples.data(), 88200) == 88200;
  sf_close(file);
  return set && written;
}

// Two seconds of 8 kHz mono audio (16,000 frames), then `tags`.
Bytes TwoSeconds(const std::vector<std::pair<const char*, Bytes>>& tags = {}) {
  fixtures::Wave wave;
  wave.Fmt(1, 8000, 8).Data(16000, 0x80);
  for (const auto& [id, body] : tags) wave.Chunk(id, body);
  return wave.Get();
}

}  // namespace

class TagsTest : public QObject, private ShownWindow {
  Q_OBJECT

 private:
  QCheckBox* Smpl() const { return Named<QCheckBox>(*w_, "chkSmpl"); }
  QAction* StripAction() const { return Named<QAction>(*w_, "mnuFilesStrip"); }
  QString Cell(int row, int column, int role = Qt::DisplayRole) const {
    return c_.lvwFilesItems->index(row, column).data(role).toString();
  }
  void DropPaths(const std::vector<std::string>& paths) {
    QStringList dropped;
    for (const auto& path : paths) dropped << QString::fromStdString(path);
    Drop(*w_, dropped);
    QTRY_COMPARE(c_.lvwFilesItems->Unread(), 0);
  }
  void Select(const QList<int>& rows) {
    QItemSelectionModel* selection = c_.lvwFiles->selectionModel();
    selection->clearSelection();
    for (int row : rows) {
      selection->select(c_.lvwFilesItems->index(row, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // Opens the list's menu from the keyboard and presses `key` in it; whether
  // "Remove Acid Tag" was enabled while it was open.
  bool MenuKey(Qt::Key key) {
    bool enabled = false;
    QTimer::singleShot(0, this, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      enabled = StripAction()->isEnabled();
      QTest::keyClick(menu, key);
      if (menu->isVisible()) menu->close();
    });
    QTest::keyClick(c_.lvwFiles, Qt::Key_Menu);
    QCoreApplication::processEvents();
    return enabled;
  }

 private slots:
  void init() { QVERIFY(Open()); }
  void cleanup() { Close(); }

  // The box off (as it starts) writes the acid chunk alone; ticked (by its
  // own Alt key) the batch writes the sampler chunk as quorvane-tag --smpl
  // does, read back by libsndfile's instrument API and shown in the
  // "Sampler" column once the batch is done.
  void samplerBoxWritesTheSmplChunk_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("rootIndex");  // 0 none, 1..12 C..B
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("basenote");  // -1: no instrument data
    QTest::addColumn<int>("loops");
    QTest::addColumn<QString>("column");
    QTest::newRow("box off") << 1 << 1 << false << -1 << 0 << "none";
    QTest::newRow("loop in D") << 1 << 3 << true << 62 << 1 << "D4 (62), loop 0-15999";
    QTest::newRow("loop without a root") << 1 << 0 << true << 60 << 1 << "C4 (60), loop 0-15999";
    QTest::newRow("one-shot") << 0 << 0 << true << 60 << 0 << "C4 (60), no loop";
    QTest::newRow("disk-based in E") << 2 << 5 << true << 52 << 1 << "E3 (52), loop 0-15999";
  }
  void samplerBoxWritesTheSmplChunk() {
    QFETCH(int, choice);
    QFETCH(int, rootIndex);
    QFETCH(bool, ticked);
    QFETCH(int, basenote);
    QFETCH(int, loops);
    QFETCH(QString, column);
    const std::string path = dir_->Write("loop.wav", TwoSeconds());
    DropPaths({path});
    QCOMPARE(Cell(0, FileListModel::kSampler), QStringLiteral("none"));
    QVERIFY(!Smpl()->isChecked());
    c_.optAcidProp[static_cast<size_t>(choice)]->setChecked(true);
    c_.cboRoot[0]->setCurrentIndex(rootIndex);
    if (choice == 2) {
      c_.chkTempo->setChecked(true);
      c_.cboRoot[1]->setCurrentIndex(rootIndex);
    }
    if (ticked) {
      QVERIFY(QTest::qWaitForWindowActive(w_.get()));
      QTest::keyClick(w_.get(), Qt::Key_S, Qt::AltModifier);
      QTRY_VERIFY(Smpl()->isChecked());
    }
    c_.cmdACIDize->click();
    QCOMPARE(ui_->Texts(), std::vector<std::string>{
                               "Operation completed. 1 tagged, 0 finished, 0 skipped, 0 failed."});
    QVERIFY(engine::ReadAcidChunk(path).has_value());
    const auto instrument = testing_support::SndfileInstrument(path);
    QCOMPARE(instrument.has_value(), basenote >= 0);
    if (instrument) {
      QCOMPARE(int(instrument->basenote), basenote);
      QCOMPARE(instrument->loop_count, loops);
      if (loops) {
        QCOMPARE(instrument->loops[0].mode, int(SF_LOOP_FORWARD));
        QCOMPARE(instrument->loops[0].start, 0u);
        // libsndfile reads the inclusive end as one past it.
        QVERIFY(instrument->loops[0].end == 15999u || instrument->loops[0].end == 16000u);
      }
    }
    QTRY_COMPARE(Cell(0, FileListModel::kSampler), column);
    // Everything else in the file is as libsndfile read it before.
    QCOMPARE(testing_support::SndfileFrames(path), sf_count_t{16000});
  }

  // Tab reaches the box last in the panel, after the disk-based root and
  // before the list.
  void samplerBoxIsLastInThePanelsTabOrder() {
    QStringList order;
    QWidget* widget = c_.optAcidProp[0];
    for (int step = 0; step < 40 && widget != c_.lvwFiles; ++step) {
      widget = widget->nextInFocusChain();
      if (widget->focusPolicy() & Qt::TabFocus) order << widget->objectName();
    }
    const qsizetype box = order.indexOf(QStringLiteral("chkSmpl"));
    QVERIFY2(box > 0 && order[box - 1] == QStringLiteral("cboRoot(1)") &&
                 order.value(box + 1) == QStringLiteral("lvwFiles"),
             qPrintable(order.join(QStringLiteral(", "))));
  }

  // Both chunks of a read-only file are one question, and No leaves both
  // out; a root the sound gave keeps its octave (an 808 sub at G#1 is 32).
  void readOnlyFileIsAskedOnceAndOwnRootKeepsItsOctave() {
    auto hosts = hosts_->Get();
    hosts.analyse = [](const std::string&, const analysis::AutoChoice& choice) {
      analysis::OwnValues values;
      values.found.beats.value = 4;
      values.found.beats.source = analysis::Source::kSound;
      values.found.beats.confidence = 1;
      values.found.root.value = 8;  // G#
      values.found.root.source = analysis::Source::kSound;
      values.found.root.confidence = 1;
      values.found.rootMidi = 32;
      values.panel = choice.panel;
      values.panel->beats = 4;
      values.panel->loopRoot = engine::RootIndexOf(8);
      return values;
    };
    c_ = {};
    w_ = std::make_unique<ui::frmMain>(hosts);
    w_->Load();
    c_ = MainWindowControls(*w_);
    w_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));

    const std::string declined = dir_->Write("a-declined.wav", TwoSeconds());
    const std::string sub = dir_->Write("b-808 sub.wav", TwoSeconds());
    MakeReadOnly(declined);
    MakeReadOnly(sub);
    const Bytes before = TempDir::Read(declined);
    DropPaths({declined, sub});
    c_.optAcidProp[1]->setChecked(true);
    c_.chkOwn[0]->setChecked(true);
    Smpl()->setChecked(true);
    ui_->answers = {platform::kConfirmNo, platform::kConfirmYes};
    c_.cmdACIDize->click();
    QCOMPARE(ui_->asked.size(), size_t{2});
    for (const auto& asked : ui_->asked) {
      QVERIFY2(asked.message.find("read-only") != std::string::npos, asked.message.c_str());
    }
    QVERIFY(TempDir::Read(declined) == before);
    QVERIFY(Cell(0, FileListModel::kOutcome).startsWith(QStringLiteral("skipped")));
    const auto acid = engine::ReadAcidChunk(sub);
    QVERIFY(acid);
    QCOMPARE(acid->settings.MidiBase(), 68);  // G# of the loop roots
    const auto instrument = testing_support::SndfileInstrument(sub);
    QVERIFY(instrument);
    QCOMPARE(int(instrument->basenote), 32);
    QTRY_COMPARE(Cell(1, FileListModel::kSampler), QStringLiteral("G#1 (32), loop 0-15999"));
  }

  // What a file's own sampler chunk says, as the column words it.
  void samplerColumnShowsUnityNoteAndLoops_data() {
    QTest::addColumn<Bytes>("file");
    QTest::addColumn<QString>("column");
    using engine::SmplLoop;
    QTest::newRow("no sampler chunk") << TwoSeconds() << "none";
    QTest::newRow("a root without a loop")
        << TwoSeconds({{"smpl", SmplBody(32, {})}}) << "G#1 (32), no loop";
    QTest::newRow("one loop") << TwoSeconds({{"smpl", SmplBody(60, {SmplLoop{0, 0, 0, 88199}})}})
                              << "C4 (60), loop 0-88199";
    QTest::newRow("two loops, the first backward")
        << TwoSeconds({{"smpl", SmplBody(69, {SmplLoop{0, 2, 100, 900}, SmplLoop{}})}})
        << "A4 (69), 2 loops, first 100-900 backward";
    QTest::newRow("a unity note beyond MIDI")
        << TwoSeconds({{"smpl", SmplBody(200, {})}}) << "note 200, no loop";
    QTest::newRow("not a WAVE file") << Bytes{'h', 'i'} << "";
  }
  void samplerColumnShowsUnityNoteAndLoops() {
    QFETCH(Bytes, file);
    QFETCH(QString, column);
    DropPaths({dir_->Write("sample.wav", file)});
    QCOMPARE(Cell(0, FileListModel::kSampler), column);
  }

  // "Remove Acid Tag" (Alt+R in the list's menu) takes the tag off the
  // selected rows only, through the same questions as a batch, with each
  // outcome in its row and the closing box counting them.
  void removeAcidTagFromTheMenu() {
    const Bytes loopTag = AcidBody(engine::kModeLoopWithRoot, 4, 120.0f, 62);
    const Bytes smpl = SmplBody(62, {engine::SmplLoop{0, 0, 0, 15999}});
    const std::string last = dir_->Write("a-last.wav", TwoSeconds({{"acid", loopTag}}));
    const std::string inside =
        dir_->Write("b-inside.wav", TwoSeconds({{"acid", loopTag}, {"LIST", Bytes(8, 'x')}}));
    const std::string readOnly = dir_->Write("c-read-only.wav", TwoSeconds({{"acid", loopTag}}));
    const std::string plain = dir_->Write("d-plain.wav", TwoSeconds());
    const std::string kept = dir_->Write("e-not-selected.wav", TwoSeconds({{"acid", loopTag}}));
    const std::string both =
        dir_->Write("f-both.wav", TwoSeconds({{"acid", loopTag}, {"smpl", smpl}}));
    MakeReadOnly(readOnly);
    const Bytes keptBefore = TempDir::Read(kept);
    const Bytes readOnlyBefore = TempDir::Read(readOnly);
    DropPaths({last, inside, readOnly, plain, kept, both});
    QCOMPARE(Cell(5, FileListModel::kSampler), QStringLiteral("D4 (62), loop 0-15999"));

    // Nothing selected: nothing to remove.
    QVERIFY(!MenuKey(Qt::Key_Escape));
    Select({0, 1, 2, 3});
    ui_->answers = {platform::kConfirmNo};
    QVERIFY(MenuKey(Qt::Key_R));
    QCOMPARE(ui_->asked.size(), size_t{1});
    QVERIFY(ui_->asked[0].message.find("read-only") != std::string::npos);
    const std::string box = ui_->Texts().at(0);
    QVERIFY2(box.rfind("Operation completed. 2 removed, 0 finished, 1 skipped, 1 failed.", 0) == 0,
             box.c_str());
    QVERIFY2(box.find(plain + ": has no acid chunk to remove") != std::string::npos, box.c_str());
    // The last chunk is cut away; one inside the form becomes JUNK.
    QCOMPARE(TempDir::Read(last), TwoSeconds());
    QVERIFY(!engine::ReadAcidChunk(inside));
    QCOMPARE(TempDir::Read(inside).size(), TwoSeconds().size() + 32 + 16);
    QVERIFY(TempDir::Read(readOnly) == readOnlyBefore);
    QVERIFY(TempDir::Read(kept) == keptBefore);
    QCOMPARE(Cell(0, FileListModel::kOutcome), QStringLiteral("removed"));
    QCOMPARE(Cell(1, FileListModel::kOutcome), QStringLiteral("removed"));
    QVERIFY(Cell(2, FileListModel::kOutcome).startsWith(QStringLiteral("skipped: ")));
    QCOMPARE(Cell(3, FileListModel::kOutcome),
             QStringLiteral("failed: has no acid chunk to remove"));
    QCOMPARE(Cell(4, FileListModel::kOutcome), QString());
    QTRY_COMPARE(Cell(0, FileListModel::kAcid), QStringLiteral("none"));
    QTRY_COMPARE(Cell(1, FileListModel::kAcid), QStringLiteral("none"));

    // With the sampler box ticked the smpl chunk goes too, and Yes answers
    // the read-only question.
    Smpl()->setChecked(true);
    Select({2, 5});
    ui_->asked.clear();
    ui_->shown.clear();
    ui_->answers = {platform::kConfirmYes};
    QVERIFY(MenuKey(Qt::Key_R));
    QCOMPARE(ui_->asked.size(), size_t{1});
    QCOMPARE(ui_->Texts(), std::vector<std::string>{
                               "Operation completed. 2 removed, 0 finished, 0 skipped, 0 failed."});
    QCOMPARE(TempDir::Read(readOnly), TwoSeconds());
    QCOMPARE(TempDir::Read(both), TwoSeconds());
    QVERIFY(!testing_support::SndfileInstrument(both));
    QTRY_COMPARE(Cell(5, FileListModel::kSampler), QStringLiteral("none"));
  }

  // Files as sox, ffmpeg and libsndfile write them: tagged with the sampler
  // chunk, then the tags taken off again from the menu, the audio as
  // libsndfile hears it untouched throughout.
  void otherWritersFilesAreTaggedAndStripped_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("before");  // the Sampler column as dropped
    QTest::newRow("sox") << "sox"
                         << "none";
    QTest::newRow("ffmpeg") << "ffmpeg"
                            << "none";
    QTest::newRow("libsndfile") << "libsndfile"
                                << "A4 (69), loop 0-44099";
  }
  void otherWritersFilesAreTaggedAndStripped() {
    QFETCH(QString, writer);
    QFETCH(QString, before);
    const std::string path = dir_->Path() + "/written.wav";
    if (writer == QLatin1String("libsndfile")) {
      QVERIFY(WriteWithSndfile(path));
    } else {
      if (!Installed(qPrintable(writer))) QSKIP("the writer is not installed");
      const std::string command =
          writer == QLatin1String("sox")
              ? "sox -n -r 44100 -c 2 -b 16 '" + path + "' synth 2 sine 440"
              : "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:duration=2 -ac 2 "
                "-c:a pcm_s16le '" +
                    path + "'";
      QCOMPARE(std::system(command.c_str()), 0);
    }
    const auto frames = testing_support::SndfileFrames(path);
    QCOMPARE(frames, sf_count_t{88200});
    DropPaths({path});
    QCOMPARE(Cell(0, FileListModel::kSampler), before);

    c_.optAcidProp[1]->setChecked(true);
    c_.cboRoot[0]->setCurrentIndex(3);  // D
    Smpl()->setChecked(true);
    ui_->answers = {platform::kConfirmYes};  // a sampler chunk there already
    c_.cmdACIDize->click();
    QCOMPARE(ui_->Texts().back(),
             std::string("Operation completed. 1 tagged, 0 finished, 0 skipped, 0 failed."));
    const auto instrument = testing_support::SndfileInstrument(path);
    QVERIFY(instrument);
    QCOMPARE(int(instrument->basenote), 62);
    QCOMPARE(testing_support::SndfileFrames(path), frames);
    QTRY_COMPARE(Cell(0, FileListModel::kSampler), QStringLiteral("D4 (62), loop 0-88199"));
    QCOMPARE(Cell(0, FileListModel::kAcid, Qt::ToolTipRole), QString());

    Select({0});
    ui_->shown.clear();
    StripAction()->trigger();
    QCOMPARE(ui_->Texts(), std::vector<std::string>{
                               "Operation completed. 1 removed, 0 finished, 0 skipped, 0 failed."});
    const engine::WaveFacts facts = engine::ReadWaveFacts(path);
    QVERIFY(!facts.acid);
    QVERIFY(!facts.smpl);
    QCOMPARE(testing_support::SndfileFrames(path), frames);
    QTRY_COMPARE(Cell(0, FileListModel::kAcid), QStringLiteral("none"));
  }

  // Many files: the progress window counts them, and the window takes no
  // input meanwhile.
  void removingManyFilesShowsTheProgressWindow() {
    const Bytes tagged = TwoSeconds({{"acid", AcidBody(engine::kModeOneShot, 4, 120.0f, 0)}});
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i)
      paths.push_back(dir_->Write("f" + std::to_string(i) + ".wav", tagged));
    DropPaths(paths);
    c_.lvwFiles->selectAll();
    int maximum = 0;
    bool disabled = true;
    ui_->onDoEvents = [&] {
      QVERIFY(Working()->isVisible());
      maximum = Working()->ProgressBar1->maximum();
      disabled = disabled && !w_->isEnabled();
    };
    StripAction()->trigger();
    QCOMPARE(maximum, 12);
    QVERIFY(disabled);
    QVERIFY(!Working()->isVisible());
    QVERIFY(w_->isEnabled());
    QCOMPARE(ui_->Texts(),
             std::vector<std::string>{
                 "Operation completed. 12 removed, 0 finished, 0 skipped, 0 failed."});
    for (const auto& path : paths) QCOMPARE(TempDir::Read(path), TwoSeconds());
  }

  // A tag that disagrees with its file is marked in the "Acid tag" column,
  // the reasons in its tooltip as quorvane-tag --audit words them; a batch
  // that writes it right takes the mark away.
  void auditMarksTagsThatDisagree() {
    const std::string offTempo = dir_->Write(
        "a-off.wav", TwoSeconds({{"acid", AcidBody(engine::kModeLoopWithRoot, 8, 100.0f, 60)},
                                 {"smpl", SmplBody(62, {})}}));
    const std::string right = dir_->Write(
        "b-right.wav", TwoSeconds({{"acid", AcidBody(engine::kModeLoop, 8, 240.0f, 0)}}));
    const std::string plain = dir_->Write("c-plain.wav", TwoSeconds());
    DropPaths({offTempo, right, plain});
    const QString tip = Cell(0, FileListModel::kAcid, Qt::ToolTipRole);
    QVERIFY(!c_.lvwFilesItems->index(0, FileListModel::kAcid)
                 .data(Qt::DecorationRole)
                 .value<QIcon>()
                 .isNull());
    QCOMPARE(tip, QStringLiteral("Disagrees with the file:\n"
                                 "loop tempo 100.000 BPM, but 8 beats in its length make "
                                 "240.000 BPM\n"
                                 "acid root note C (MIDI 60) but smpl unity note D (MIDI 62)"));
    for (int row : {1, 2}) {
      QVERIFY(c_.lvwFilesItems->index(row, FileListModel::kAcid).data(Qt::DecorationRole).isNull());
      QCOMPARE(Cell(row, FileListModel::kAcid, Qt::ToolTipRole), QString());
    }
    // Tagged again (Yes to the re-tag question), with the sampler chunk
    // brought to the same root: nothing disagrees any more.
    c_.optAcidProp[1]->setChecked(true);
    c_.updBeats->SetValue(8);
    c_.cboRoot[0]->setCurrentIndex(1);
    Smpl()->setChecked(true);
    ui_->answers = {platform::kConfirmYesToAll};
    c_.cmdACIDize->click();
    QTRY_COMPARE(Cell(0, FileListModel::kAcid), QStringLiteral("Loop, 8 beats, C, 240 bpm"));
    QTRY_COMPARE(c_.lvwFilesItems->Unread(), 0);
    QCOMPARE(Cell(0, FileListModel::kAcid, Qt::ToolTipRole), QString());
    QVERIFY(c_.lvwFilesItems->index(0, FileListModel::kAcid).data(Qt::DecorationRole).isNull());
  }
};

QTEST_MAIN(TagsTest)
#include "tst_tags.moc"
