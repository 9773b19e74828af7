// The Qt-backed sound player and shell: what counts as playable, and that a
// missing or foreign file never reaches Qt Multimedia or a viewer.

#include <QAudioDevice>
#include <QMediaDevices>
#include <QUrl>
#include <QtTest>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/QtShell.h"
#include "platform/qt/QtSoundPlayer.h"
#include "platform/qt/WaveCheck.h"
#include "support/TempDir.h"

using platform::qt::IsPlayableWave;
using testing_support::TempDir;

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutId(std::vector<uint8_t>& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}

struct Format {
  uint16_t tag = 1;
  uint16_t channels = 2;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  uint32_t size = 16;  // 18 or 40 carry an extension
};

std::vector<uint8_t> FmtChunk(const Format& f) {
  std::vector<uint8_t> c;
  PutId(c, "fmt ");
  Put32(c, f.size);
  const uint16_t extensible = 0xFFFE;
  Put16(c, f.size == 40 ? extensible : f.tag);
  Put16(c, f.channels);
  Put32(c, f.rate);
  Put32(c, f.rate * f.channels * f.bits / 8);
  Put16(c, static_cast<uint16_t>(f.channels * f.bits / 8));
  Put16(c, f.bits);
  if (f.size >= 18) Put16(c, static_cast<uint16_t>(f.size - 18));
  if (f.size == 40) {
    Put16(c, f.bits);  // valid bits
    Put32(c, 3);       // channel mask
    Put16(c, f.tag);   // sub-format GUID, tag first
    c.insert(c.end(), 14, 0);
  }
  return c;
}

std::vector<uint8_t> DataChunk(uint32_t bytes) {
  std::vector<uint8_t> c;
  PutId(c, "data");
  Put32(c, bytes);
  c.insert(c.end(), bytes + (bytes & 1u), 0);
  return c;
}

std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks,
                          const char* form = "WAVE") {
  std::vector<uint8_t> body;
  PutId(body, form);
  for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  std::vector<uint8_t> file;
  PutId(file, "RIFF");
  Put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

std::vector<uint8_t> Chunk(const char* id, uint32_t bytes) {
  std::vector<uint8_t> c;
  PutId(c, id);
  Put32(c, bytes);
  c.insert(c.end(), bytes + (bytes & 1u), 0x55);
  return c;
}

}  // namespace

class SoundPlayerTest : public QObject {
  Q_OBJECT

 private slots:
  void playableWaves() {
    TempDir dir;
    QVERIFY(IsPlayableWave(dir.Write("pcm16.wav", Riff({FmtChunk({}), DataChunk(400)}))));
    QVERIFY(IsPlayableWave(
        dir.Write("pcm8-mono.wav", Riff({FmtChunk({1, 1, 8000, 8}), DataChunk(7)}))));
    QVERIFY(
        IsPlayableWave(dir.Write("pcm24.wav", Riff({FmtChunk({1, 2, 48000, 24}), DataChunk(6)}))));
    QVERIFY(IsPlayableWave(
        dir.Write("float32.wav", Riff({FmtChunk({3, 2, 48000, 32}), DataChunk(8)}))));
    QVERIFY(IsPlayableWave(
        dir.Write("extensible.wav", Riff({FmtChunk({1, 2, 44100, 16, 40}), DataChunk(4)}))));
    QVERIFY(IsPlayableWave(
        dir.Write("odd-list-before-data.wav",
                  Riff({FmtChunk({}), Chunk("LIST", 5), Chunk("acid", 24), DataChunk(4)}))));
  }

  void unplayableFiles() {
    TempDir dir;
    QVERIFY(!IsPlayableWave(dir / "missing.wav"));
    QVERIFY(!IsPlayableWave(dir.Write("empty.wav", {})));
    QVERIFY(!IsPlayableWave(dir.Write("text.wav", {'h', 'e', 'l', 'l', 'o', '\n'})));
    QVERIFY(!IsPlayableWave(dir.Write("avi.wav", Riff({FmtChunk({}), DataChunk(4)}, "AVI "))));
    QVERIFY(!IsPlayableWave(dir.Write("no-data.wav", Riff({FmtChunk({})}))));
    QVERIFY(!IsPlayableWave(dir.Write("data-first.wav", Riff({DataChunk(4), FmtChunk({})}))));
    QVERIFY(!IsPlayableWave(dir.Write("no-channels.wav", Riff({FmtChunk({1, 0}), DataChunk(4)}))));
    QVERIFY(!IsPlayableWave(
        dir.Write("12-bit.wav", Riff({FmtChunk({1, 2, 44100, 12}), DataChunk(4)}))));
    QVERIFY(
        !IsPlayableWave(dir.Write("adpcm.wav", Riff({FmtChunk({2, 2, 44100, 4}), DataChunk(4)}))));
    QVERIFY(!IsPlayableWave(
        dir.Write("float64.wav", Riff({FmtChunk({3, 2, 44100, 64}), DataChunk(8)}))));
    auto truncated = Riff({FmtChunk({}), DataChunk(4)});
    truncated.resize(20);
    QVERIFY(!IsPlayableWave(dir.Write("truncated-fmt.wav", truncated)));
    QVERIFY(!IsPlayableWave(dir.Path()));  // a folder
  }

  void playerRefusesWhatItCannotPlay() {
    TempDir dir;
    platform::qt::QtSoundPlayer player;
    using platform::PlayResult;
    QCOMPARE(player.PlayAsync(dir / "missing.wav"), PlayResult::UnplayableFormat);
    QCOMPARE(player.PlayAsync(dir.Write("notes.wav", {'n', 'o', 't', 'e', 's'})),
             PlayResult::UnplayableFormat);
    QCOMPARE(player.PlayAsync(dir.Write("no-data.wav", Riff({FmtChunk({})}))),
             PlayResult::UnplayableFormat);
  }

  void playerNeedsAnOutputDevice() {
    // A playable file starts exactly when the system has an audio output,
    // also under a name that is not valid UTF-8.
    TempDir dir;
    platform::qt::QtSoundPlayer player;
    const std::string silence = dir.Write("silence-\xff.wav", Riff({FmtChunk({}), DataChunk(400)}));
    QCOMPARE(player.PlayAsync(silence), QMediaDevices::defaultAudioOutput().isNull()
                                            ? platform::PlayResult::NoOutputDevice
                                            : platform::PlayResult::Playing);
  }

  // The opener run, then whether the shell reports that nothing opened.
  void shellReportsAnOpenerThatFails_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("notOpened");
    QTest::newRow("opener succeeds") << "true" << false;
    QTest::newRow("no viewer set up") << "false" << true;
    QTest::newRow("no opener at all") << "quorvane-no-such-opener" << true;
  }
  void shellReportsAnOpenerThatFails() {
    QFETCH(QString, opener);
    QFETCH(bool, notOpened);
    TempDir dir;
    platform::qt::QtShell shell(opener);
    int reports = 0;
    shell.Execute("Open", dir / "help.htm", "", dir.Path(), [&] { ++reports; });
    QTest::qWait(50);
    QCOMPARE(reports, 0);  // a missing page is left alone

    const std::string help = dir.Write("help.htm", {'<', 'p', '>'});
    bool done = false;
    shell.Execute("Open", help, "", dir.Path(), [&] {
      ++reports;
      done = true;
    });
    if (notOpened) {
      QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    } else {
      QTest::qWait(300);
    }
    QCOMPARE(reports, notOpened ? 1 : 0);
  }
};

QTEST_MAIN(SoundPlayerTest)
#include "QtSoundPlayer_test.moc"
