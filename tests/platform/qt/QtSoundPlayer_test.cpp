// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "support/WaveFixtures.h"

using platform::qt::IsPlayableWave;
using testing_support::TempDir;

namespace {

using fixtures::Bytes;
using fixtures::PutLe;
using fixtures::Wave;

// Builds WAVE files in memory and checks which ones IsPlayableWave accepts, what the player
// answers, and when the shell reports a failed opener. Format describes a header, by default
// 16-bit stereo PCM at 44100; FmtBody turns it into chunk bytes, and Playable wraps those with
// audio into a whole file. Rows fill Format by position (tag, channels, rate, bits, size), so the
// order of its fields matters. The shell test has to keep the event loop running, since reports
// arrive later.
struct Format {
  uint16_t tag = 1;
  uint16_t channels = 2;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  uint32_t size = 16;  // 18 or 40 carry an extension
};

// A "fmt " body of any format tag, extensible when 40 bytes long.
Bytes FmtBody(const Format& f) {
  Bytes c;
  const uint16_t extensible = 0xFFFE;
  // In the 40-byte form the leading tag just says extensible; the real tag moves into the GUID at
  // the end.
  PutLe(c, f.size == 40 ? extensible : f.tag, 2);
  PutLe(c, f.channels, 2);
  PutLe(c, f.rate);
  // Bytes per second, 44100 * 2 * 16 / 8 = 176400 by default; the next field is bytes per frame, 2
  // * 16 / 8 = 4.
  PutLe(c, f.rate * f.channels * f.bits / 8);
  PutLe(c, f.channels * f.bits / 8u, 2);
  PutLe(c, f.bits, 2);
  // Length of what follows this field: 0 for size 18, 22 for size 40.
  if (f.size >= 18) PutLe(c, f.size - 18, 2);
  if (f.size == 40) {
    PutLe(c, f.bits, 2);  // valid bits
    PutLe(c, 3);          // channel mask
    // The sub-format GUID: the tag, then the tail every standard one shares.
    const Bytes guid = fixtures::FormatBody(0xFFFE, 1, 1, 8, 40, f.tag);
    // The sub-format begins at byte 24: 16 basic bytes, the 2-byte length, 2 of valid bits and 4
    // of mask come before it. The 16 bytes from there bring the body to 40.
    c.insert(c.end(), guid.begin() + 24, guid.end());
  }
  return c;
}

// A WAVE form holding the format, then `dataBytes` of audio.
Bytes Playable(const Format& f, uint32_t dataBytes = 4) {
  return Wave().Chunk("fmt ", FmtBody(f)).Data(dataBytes).Get();
}

}  // namespace

// Qt Test runs the private slots as tests, except that a slot ending in _data supplies the rows
// for the one it is named after.
class SoundPlayerTest : public QObject {
  Q_OBJECT

 private slots:
  void playableWaves() {
    TempDir dir;
    QVERIFY(IsPlayableWave(dir.Write("pcm16.wav", Playable({}, 400))));
    QVERIFY(IsPlayableWave(dir.Write("pcm8-mono.wav", Playable({1, 1, 8000, 8}, 7))));
    QVERIFY(IsPlayableWave(dir.Write("pcm24.wav", Playable({1, 2, 48000, 24}, 6))));
    QVERIFY(IsPlayableWave(dir.Write("float32.wav", Playable({3, 2, 48000, 32}, 8))));
    QVERIFY(IsPlayableWave(dir.Write("extensible.wav", Playable({1, 2, 44100, 16, 40}))));
    // Five bytes of LIST are followed by a pad byte, so a walk that skips by the bare size misses
    // the next header.
    QVERIFY(IsPlayableWave(dir.Write("odd-list-before-data.wav", Wave()
                                                                     .Chunk("fmt ", FmtBody({}))
                                                                     .Chunk("LIST", Bytes(5, 0x55))
                                                                     .Chunk("acid", Bytes(24, 0x55))
                                                                     .Data(4)
                                                                     .Get())));
  }

  void unplayableFiles() {
    TempDir dir;
    QVERIFY(!IsPlayableWave(dir / "missing.wav"));
    QVERIFY(!IsPlayableWave(dir.Write("empty.wav", {})));
    QVERIFY(!IsPlayableWave(dir.Write("text.wav", {'h', 'e', 'l', 'l', 'o', '\n'})));
    QVERIFY(!IsPlayableWave(
        dir.Write("avi.wav", Wave("AVI ").Chunk("fmt ", FmtBody({})).Data(4).Get())));
    QVERIFY(!IsPlayableWave(dir.Write("no-data.wav", Wave().Chunk("fmt ", FmtBody({})).Get())));
    QVERIFY(!IsPlayableWave(
        dir.Write("data-first.wav", Wave().Data(4).Chunk("fmt ", FmtBody({})).Get())));
    QVERIFY(!IsPlayableWave(dir.Write("no-channels.wav", Playable({1, 0}))));
    QVERIFY(!IsPlayableWave(dir.Write("12-bit.wav", Playable({1, 2, 44100, 12}))));
    QVERIFY(!IsPlayableWave(dir.Write("adpcm.wav", Playable({2, 2, 44100, 4}))));
    // Sixteen bits would pass for PCM, so the refusal has to come from the tag in the GUID.
    QVERIFY(!IsPlayableWave(dir.Write("extensible-adpcm.wav", Playable({2, 2, 44100, 16, 40}))));
    QVERIFY(!IsPlayableWave(dir.Write("float64.wav", Playable({3, 2, 44100, 64}, 8))));
    auto truncated = Playable({});
    // Cut after the 12-byte RIFF header and the 8-byte chunk header: fmt promises 16 bytes and
    // none follow.
    truncated.resize(20);
    QVERIFY(!IsPlayableWave(dir.Write("truncated-fmt.wav", truncated)));
    QVERIFY(!IsPlayableWave(dir.Path()));  // a folder
  }

  void playerRefusesWhatItCannotPlay() {
    TempDir dir;
    // The answers below must not depend on the machine having an output device, so the file has to
    // be judged first.
    platform::qt::QtSoundPlayer player;
    using platform::PlayResult;
    QCOMPARE(player.PlayAsync(dir / "missing.wav"), PlayResult::UnplayableFormat);
    QCOMPARE(player.PlayAsync(dir.Write("notes.wav", {'n', 'o', 't', 'e', 's'})),
             PlayResult::UnplayableFormat);
    QCOMPARE(player.PlayAsync(dir.Write("no-data.wav", Wave().Chunk("fmt ", FmtBody({})).Get())),
             PlayResult::UnplayableFormat);
  }

  void playerNeedsAnOutputDevice() {
    // A playable file starts exactly when the system has an audio output,
    // also under a name that is not valid UTF-8.
    TempDir dir;
    platform::qt::QtSoundPlayer player;
    const std::string silence = dir.Write("silence-\xff.wav", Playable({}, 400));
    QCOMPARE(player.PlayAsync(silence), QMediaDevices::defaultAudioOutput().isNull()
                                            ? platform::PlayResult::NoOutputDevice
                                            : platform::PlayResult::Playing);
  }

  // The opener run, then whether the shell reports that nothing opened.
  void shellReportsAnOpenerThatFails_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("notOpened");
    // The standard commands true and false exit with 0 and 1, while the third name cannot be
    // started at all.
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
    // A failure is reported through the event loop, which the first branch keeps running until it
    // comes. Success gives no signal to wait for, so the other branch allows a wrong report 300 ms
    // to show up.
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
