// SPDX-License-Identifier: GPL-3.0-or-later
// The built Quorvane program, started as a user would start it.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class AppTest : public QObject {
  Q_OBJECT

 private slots:
  // Without a display, or with one left over from a session that has ended,
  // the program says so and exits with 1 instead of crashing.
  void withoutReachableDisplaySaysSoAndExits_data() {
    QTest::addColumn<QString>("display");
    QTest::newRow("no display set") << QString();
    // A display number no X server on this machine holds.
    int free = 93;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(free)) ||
           QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(free))) {
      ++free;
    }
    QTest::newRow("unreachable display") << QStringLiteral(":%1").arg(free);
  }
  void withoutReachableDisplaySaysSoAndExits() {
    QFETCH(QString, display);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      env.remove(QString::fromLatin1(name));
    }
    if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
    // A runtime folder of its own: a Quorvane window open on this machine
    // would otherwise take the start over and it would exit 0.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(QUORVANE_PROGRAM), {});
    QVERIFY(app.waitForFinished(20000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(app.readAllStandardError());
    const QString message = QStringLiteral("Quorvane needs a graphical display (X11 or Wayland)");
    // Qt itself reports an unreachable display before the program does.
    QVERIFY2(display.isEmpty() ? err.startsWith(message) : err.contains(message), qPrintable(err));
    QVERIFY(app.readAllStandardOutput().isEmpty());
  }

  // Help and the version are printed without a display and without a window.
  void helpAndVersionArePrinted_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("starts");
    QTest::newRow("--help") << "--help"
                            << "Usage: Quorvane [FILE|FOLDER...]";
    QTest::newRow("-h") << "-h"
                        << "Usage: Quorvane [FILE|FOLDER...]";
    QTest::newRow("--version") << "--version"
                               << "Quorvane 2.";
  }
  void helpAndVersionArePrinted() {
    QFETCH(QString, option);
    QFETCH(QString, starts);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      env.remove(QString::fromLatin1(name));
    }
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(QUORVANE_PROGRAM), {option});
    QVERIFY(app.waitForFinished(20000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(app.readAllStandardOutput());
    QVERIFY2(out.startsWith(starts), qPrintable(out));
    QVERIFY(app.readAllStandardError().isEmpty());
  }
};

QTEST_GUILESS_MAIN(AppTest)
#include "app_test.moc"
