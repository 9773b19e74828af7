// The built Quorvane program, started as a user would start it.

#include <QProcess>
#include <QtTest>

class AppTest : public QObject {
  Q_OBJECT

 private slots:
  void withoutDisplaySaysSoAndExits() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      env.remove(QString::fromLatin1(name));
    }
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(QUORVANE_PROGRAM), {});
    QVERIFY(app.waitForFinished(20000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(app.readAllStandardError());
    QVERIFY2(err.startsWith(QStringLiteral("Quorvane needs a graphical display (X11 or Wayland)")),
             qPrintable(err));
    QVERIFY(app.readAllStandardOutput().isEmpty());
  }

  void unreachableDisplaySaysSoAndExits() {
    // A DISPLAY left over from a session that has ended.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":93"));
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(QUORVANE_PROGRAM), {});
    QVERIFY(app.waitForFinished(20000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 1);
    QVERIFY(QString::fromLocal8Bit(app.readAllStandardError())
                .contains(QStringLiteral("Quorvane needs a graphical display (X11 or Wayland)")));
  }
};

QTEST_GUILESS_MAIN(AppTest)
#include "app_test.moc"
