// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up from its command line, through the code main()
// runs: argv, the splash, the main window and the rows it lists.

#include <QApplication>
#include <QTreeView>
#include <QtTest>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Program.h"
#include "app/SingleInstance.h"
#include "support/SettingsSandbox.h"
#include "support/TempDir.h"
#include "support/WaveFixtures.h"
#include "ui/FileList.h"
#include "ui/frmMain.h"
#include "ui/frmSplash.h"

namespace {

template <typename T>
T* TopLevel() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<T*>(widget)) return found;
  }
  return nullptr;
}

}  // namespace

class ArgumentsTest : public QObject {
  Q_OBJECT

 private slots:
  // Files and folders named on the command line, also by names that are not
  // valid UTF-8, are listed at once, without the splash, exactly as if dropped: the
  // folder's files in natural order, anything not a WAVE file left out.
  void argumentsAreListedAfterTheSplash() {
    testing_support::SettingsSandbox settings;  // no usage ping is configured
    testing_support::TempDir dir;
    const auto wave = fixtures::Wave().Fmt(1, 8000, 8).Data(16, 0x80).Get();
    const std::string bad = dir.Write("bad\xff.wav", wave);
    const std::string loop2 = dir.Write("Caf\xe9 loops/loop2.wav", wave);
    const std::string loop10 = dir.Write("Caf\xe9 loops/loop10.wav", wave);
    const std::string notes = dir.Write("notes.txt", {});
    std::string folder = dir / "Caf\xe9 loops/";  // as shell completion gives it
    std::string program = "Quorvane";
    std::string badArg = bad;
    std::string notesArg = notes;
    std::vector<char*> argv = {program.data(), badArg.data(), folder.data(), notesArg.data(),
                               nullptr};

    app::Program quorvane(app::PathArguments(static_cast<int>(argv.size()) - 1, argv.data()));
    quorvane.Start();
    // Files given: no splash to wait for.
    QVERIFY(!TopLevel<ui::frmSplash>());
    QTRY_VERIFY(quorvane.MainWindow() && quorvane.MainWindow()->isVisible());
    // The folder is walked behind the window's start.
    QTRY_VERIFY_WITH_TIMEOUT(!quorvane.MainWindow()->Listing(), 30000);
    auto* list = quorvane.MainWindow()->findChild<QTreeView*>(QStringLiteral("lvwFiles"));
    QVERIFY(list);
    const QAbstractItemModel* model = list->model();
    QList<QByteArray> keys;
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex name = model->index(row, 0);
      keys.append(model->data(name, ui::FileListModel::kKeyRole).toByteArray());
      shown.append(model->data(name).toString());
    }
    QCOMPARE(keys,
             (QList<QByteArray>{QByteArray::fromStdString(bad), QByteArray::fromStdString(loop2),
                                QByteArray::fromStdString(loop10)}));
    // The name column shows the file's name; its folder beside it.
    QCOMPARE(shown[0], QStringLiteral("bad\uFFFD.wav"));
    QCOMPARE(shown[2], QStringLiteral("loop10.wav"));
    QVERIFY(model->data(model->index(2, ui::FileListModel::kFolder))
                .toString()
                .endsWith(QStringLiteral("/Caf\uFFFD loops")));
    QTRY_VERIFY(!TopLevel<ui::frmSplash>());  // the splash is gone
  }

  // A second start hands its paths, as absolute bytes, to the window that
  // listens in the user's private runtime folder; with none listening it
  // hands nothing over and opens a window of its own.
  void secondStartHandsItsPathsOver() {
    testing_support::TempDir runtime;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path()));
    const std::string socket = app::InstanceSocketPath();
    QCOMPARE(socket, runtime / "quorvane/window");
    const auto mode = std::filesystem::status(runtime / "quorvane").permissions();
    QCOMPARE(mode & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    QVERIFY(!app::HandOver(socket, {"a.wav"}));

    QList<QList<QByteArray>> received;
    {
      app::InstanceServer server([&](QList<QByteArray> paths) { received.append(paths); });
      QVERIFY(server.Listen(socket));
      const QByteArray cwd = QDir::currentPath().toLocal8Bit();
      QVERIFY(app::HandOver(socket, {"/x/bad\xff.wav", "rel/y.wav"}));
      QVERIFY(app::HandOver(socket, {}));
      QTRY_COMPARE(received.size(), 2);
      QCOMPARE(received[0], (QList<QByteArray>{"/x/bad\xff.wav", cwd + "/rel/y.wav"}));
      QVERIFY(received[1].isEmpty());
    }
    // The socket of a window that has gone is taken over by the next one.
    {
      app::InstanceServer server([&](QList<QByteArray> paths) { received.append(paths); });
      QVERIFY(server.Listen(socket));
      QVERIFY(app::HandOver(socket, {"/z.wav"}));
      QTRY_COMPARE(received.size(), 3);
    }
    // A runtime folder others may enter is not used.
    std::filesystem::permissions(runtime / "quorvane", std::filesystem::perms::group_exec,
                                 std::filesystem::perm_options::add);
    QVERIFY(app::InstanceSocketPath().empty());
    qputenv("XDG_RUNTIME_DIR", saved);
  }
};

QTEST_MAIN(ArgumentsTest)
#include "tst_arguments.moc"
