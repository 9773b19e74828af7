// SPDX-License-Identifier: GPL-3.0-or-later
// The built Quorvane program, started as a user would start it.

#include <QProcess>
#include <QtTest>

class AppTest : public QObject {
  Q_OBJECT

 private slots:
  // Without a display, or with one left over from a session that has ended,
  // the program says so and exits with 1 instead of crashing.
  void withoutReachableDisplaySaysSoAndExits_data() {
    QTest::addColumn<QString>("display");
    QTest::newRow("no display set") << QString();
    QTest::newRow("unreachable display") << QStringLiteral(":93");
  }
  void withoutReachableDisplaySaysSoAndExits() {
    QFETCH(QString, display);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      env.remove(QString::fromLatin1(name));
    }
    if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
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
