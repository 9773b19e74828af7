// SPDX-License-Identifier: GPL-3.0-or-later
// "Add Files..." and "Add Folder..." with names that are not valid UTF-8:
// the real dialogs, driven as a user would, over real files on disk.
#include <QAbstractItemView>
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "ShownWindow.h"
#include "ui/PathsDialog.h"

using namespace window_tests;

class OpenTest : public QObject, private ShownWindow {
  Q_OBJECT

 private:
  QByteArray Path(const std::string& name) { return QByteArray::fromStdString(*dir_ / name); }

  QList<QByteArray> Listed() {
    WaitForListing(*w_);
    const QAbstractItemModel* model = w_->findChild<QTreeView*>("lvwFiles")->model();
    QList<QByteArray> keys;
    for (int row = 0; row < model->rowCount(); ++row) {
      keys.append(model->data(model->index(row, 0), ui::FileListModel::kKeyRole).toByteArray());
    }
    return keys;
  }

  // Opens the dialog through its menu entry, waits until it lists the
  // folder, and lets `drive` act on it with the names Qt's list and the odd
  // names' list show; the dialog is closed whatever happens.
  void UseDialog(const char* action, const char* dialogName,
                 const std::function<void(QFileDialog*, const QStringList&, QListWidget*)>& drive) {
    bool driven = false;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = w_->findChild<QFileDialog*>(QString::fromLatin1(dialogName));
      if (!dialog) return;
      dialog->setDirectory(QString::fromStdString(dir_->Path()));
      auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
      auto* odd = dialog->findChild<QListWidget*>(QStringLiteral("oddNames"));
      QStringList shown;
      for (int wait = 0; wait < 100 && view && odd; ++wait) {
        QTest::qWait(20);
        const QModelIndex root = view->rootIndex();
        shown.clear();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
          shown.append(view->model()->index(row, 0, root).data().toString());
        }
        if (odd->count() > 0 && !shown.isEmpty()) break;
      }
      driven = odd != nullptr;
      if (odd) drive(dialog, shown, odd);
      if (dialog->isVisible()) dialog->reject();
    });
    w_->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    QVERIFY(driven);
  }

  // Clicks the rows showing `names` (with Ctrl after the first) and presses
  // the dialog's accept button.
  static void Choose(QFileDialog* dialog, QAbstractItemView* view, const QStringList& names) {
    const QModelIndex root = view->rootIndex();
    bool first = true;
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
      const QModelIndex index = view->model()->index(row, 0, root);
      if (!names.contains(index.data().toString())) continue;
      QTest::mouseClick(view->viewport(), Qt::LeftButton,
                        first ? Qt::NoModifier : Qt::ControlModifier,
                        view->visualRect(index).center());
      first = false;
    }
    QPushButton* accept = nullptr;
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    for (QAbstractButton* button : buttons->buttons()) {
      if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
        accept = qobject_cast<QPushButton*>(button);
      }
    }
    QVERIFY(accept && accept->isEnabled());
    accept->click();
  }

 private slots:
  void init() { QVERIFY(Open()); }
  void cleanup() { Close(); }

  // Qt's dialog does not list such a name; the list below it shows it with
  // U+FFFD for its odd bytes. Picked there, beside a file picked in Qt's
  // own list, it is listed by its own bytes.
  void filesWhoseNamesAreNotUtf8CanBePicked() {
    dir_->Write("bad\xff.wav", Wave());
    dir_->Write("good.wav", Wave());
    UseDialog("mnuFilesAddFiles", "addFilesDialog",
              [](QFileDialog* dialog, const QStringList& shown, QListWidget* odd) {
                // Qt's own list leaves the name out; the odd names' list has it.
                QCOMPARE(shown, QStringList{QStringLiteral("good.wav")});
                QCOMPARE(odd->count(), 1);
                QCOMPARE(odd->item(0)->text(), QStringLiteral("bad\uFFFD.wav"));
                auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
                const QModelIndex good = view->model()->index(0, 0, view->rootIndex());
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(good).center());
                Choose(dialog, odd, {QStringLiteral("bad\uFFFD.wav")});
              });
    QList<QByteArray> listed = Listed();
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, (QList<QByteArray>{Path("bad\xff.wav"), Path("good.wav")}));
    QVERIFY(ui_->shown.empty());
  }

  // A folder whose name is not valid UTF-8 is walked by its own bytes.
  void aFolderWhoseNameIsNotUtf8CanBePicked() {
    dir_->Write("Caf\xe9 loops/loop10.wav", Wave());
    dir_->Write("Caf\xe9 loops/loop2.wav", Wave());
    dir_->Write("plain/other.wav", Wave());
    UseDialog("mnuFilesAddFolder", "addFolderDialog",
              [](QFileDialog* dialog, const QStringList& shown, QListWidget* odd) {
                QCOMPARE(shown, QStringList{QStringLiteral("plain")});
                QCOMPARE(odd->count(), 1);
                Choose(dialog, odd, {QStringLiteral("Caf\uFFFD loops")});
              });
    QCOMPARE(Listed(), (QList<QByteArray>{Path("Caf\xe9 loops/loop2.wav"),
                                          Path("Caf\xe9 loops/loop10.wav")}));
  }

  // Two names that the dialog shows alike: no guess, the user is told to
  // drop them instead, and nothing is listed.
  void namesShownAlikeAreNotGuessed() {
    dir_->Write("twin\xff.wav", Wave());
    dir_->Write("twin\xfe.wav", Wave());
    dir_->Write("other.wav", Wave());
    UseDialog("mnuFilesAddFiles", "addFilesDialog",
              [](QFileDialog* dialog, const QStringList&, QListWidget* odd) {
                QCOMPARE(odd->count(), 2);
                Choose(dialog, odd, {QStringLiteral("twin\uFFFD.wav")});
              });
    QCOMPARE(Listed(), QList<QByteArray>{window_tests::kPlaceholderKey});
    QCOMPARE(ui_->shown.size(), size_t{1});
    QVERIFY(ui_->shown[0].text.find("twin\xef\xbf\xbd.wav") != std::string::npos);
    QVERIFY(ui_->shown[0].text.find("drop them onto the list") != std::string::npos);
    QCOMPARE(ui_->shown[0].icon, platform::MsgIcon::Exclamation);
  }
};

QTEST_MAIN(OpenTest)
#include "tst_open.moc"
