// The program's start-up from its command line, through the code main()
// runs: argv, the splash, the main window and the rows it lists.

#include <QApplication>
#include <QTreeView>
#include <QtTest>
#include <string>
#include <vector>

#include "app/Program.h"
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
};

QTEST_MAIN(ArgumentsTest)
#include "tst_arguments.moc"
