// SPDX-License-Identifier: GPL-3.0-or-later
// The file list: drops of files and folders, the placeholder, the found-file
// counter, item clicks, the pop-up menu, "&Clear" and "C&lear All".
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "ShownWindow.h"
#include "support/TempDir.h"
#include "ui/PathGatherer.h"

using namespace window_tests;
using testing_support::TempDir;

class ListTest : public QObject, private ShownWindow {
  Q_OBJECT

 private:
  QString File(const std::string& name) {
    return QString::fromStdString(dir_->Write(name, Wave()));
  }

  // A point on the row's text (the column is twice as wide as the list).
  QPoint RowPoint(int row) {
    QCoreApplication::processEvents();  // the view lays its rows out lazily
    const QRect rect = c_.lvwFiles->visualRect(c_.lvwFilesItems->index(row, 0));
    return {rect.left() + 30, rect.center().y()};
  }
  QByteArray Bytes(const std::string& name) { return QByteArray::fromStdString(*dir_ / name); }

  // 40 folders of 60 tiny .wav files under `name`: more than one batch of
  // the walk. Their paths, in the order the walk lists them.
  QList<QByteArray> BigTree(const std::string& name) {
    QList<QByteArray> paths;
    char part[32];
    for (int folder = 0; folder < 40; ++folder) {
      for (int file = 0; file < 60; ++file) {
        std::snprintf(part, sizeof part, "/d%02d/f%02d.wav", folder, file);
        paths.append(QByteArray::fromStdString(dir_->Write(name + part, {1})));
      }
    }
    return paths;
  }

  // Runs `then` after each batch of found files the window has taken.
  void OnEachBatch(std::function<void()> then) {
    auto* gatherer = w_->findChild<ui::PathGatherer*>();
    QVERIFY(gatherer);
    connect(gatherer, &ui::PathGatherer::Found, this, std::move(then));
  }

  void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(c_.lvwFiles->viewport(), Qt::LeftButton, modifiers, RowPoint(row));
  }

  struct MenuSeen {
    bool shown = false;
    bool clearEnabled = false;
    bool clearAllEnabled = false;
    bool removeTagEnabled = false;
  };
  // Right-clicks the list; the pop-up menu, if one opens, is looked at and
  // either closed or answered with `choose`.
  MenuSeen RightClick(QAction* choose = nullptr) {
    MenuSeen seen;
    QTimer::singleShot(0, this, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      seen.shown = true;
      seen.clearEnabled = c_.mnuFilesDelete->isEnabled();
      seen.clearAllEnabled = c_.mnuFilesDeleteAll->isEnabled();
      seen.removeTagEnabled = Named<QAction>(*w_, "mnuFilesStrip")->isEnabled();
      if (choose) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(choose).center());
      }
      if (menu->isVisible()) menu->close();
    });
    QTest::mouseClick(c_.lvwFiles->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    return seen;
  }

 private slots:
  void init() { QVERIFY(Open()); }
  void cleanup() { Close(); }

  void startsWithPlaceholder() {
    QCOMPARE(Entries(*w_), QStringList{kPlaceholderText});
    QCOMPARE(c_.lvwFilesItems->Key(0), QByteArray(kPlaceholderKey));
    QVERIFY(c_.lvwFilesItems->Icon(0).isEmpty());
    QStringList headings;
    for (int column = 0; column < c_.lvwFilesItems->columnCount(); ++column) {
      headings << c_.lvwFilesItems->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QCOMPARE(headings, (QStringList{"Name", "Folder", "Acid tag", "Sampler", "Length", "Format",
                                    "To write", "Last batch"}));
    QVERIFY(!c_.cmdPreview->isEnabled());
    QVERIFY(!c_.cmdACIDize->isEnabled());
    QVERIFY(c_.lvwFilesItems->index(0, 0).data(Qt::DecorationRole).isNull());
  }

  // Names dropped (relative to the temporary folder; "-" marks a folder),
  // then the entries expected.
  void drops_data() {
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("one file") << QStringList{"a.WAV"} << QStringList{"a.WAV"};
    QTest::newRow("text file only") << QStringList{"notes.txt"} << QStringList{kPlaceholderText};
    QTest::newRow("same file twice") << QStringList{"a.wav", "a.wav"} << QStringList{"a.wav"};
    QTest::newRow("folder") << QStringList{"-Loops"}
                            << QStringList{"Loops/kick.wav", "Loops/Hats/hat.WAV"};
    QTest::newRow("several in order")
        << QStringList{"b.wav", "-Loops", "a.wav", "notes.txt"}
        << QStringList{"b.wav", "Loops/kick.wav", "Loops/Hats/hat.WAV", "a.wav"};
    QTest::newRow("missing name skipped")
        << QStringList{"gone.wav", "a.wav"} << QStringList{"a.wav"};
  }
  void drops() {
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, listed);
    for (const char* name : {"a.WAV", "a.wav", "b.wav", "notes.txt", "Loops/kick.wav",
                             "Loops/Hats/hat.WAV", "Loops/readme.txt"}) {
      File(name);
    }
    const QString root = QString::fromStdString(dir_->Path()) + "/";
    QStringList paths;
    for (const QString& name : dropped)
      paths.append(root + QString(name).remove(0, name.startsWith('-') ? 1 : 0));
    Drop(*w_, paths);
    const bool placeholder = listed == QStringList{kPlaceholderText};
    QStringList expected;
    for (const QString& name : listed) expected.append(placeholder ? name : root + name);
    QCOMPARE(Entries(*w_), expected);
    QCOMPARE(c_.cmdACIDize->isEnabled(), !placeholder);
    if (!placeholder) {
      QCOMPARE(c_.lvwFilesItems->Key(0), expected.front().toUtf8());
      // A file shows the wave image beside its name.
      const QVariant image = c_.lvwFilesItems->index(0, 0).data(Qt::DecorationRole);
      QVERIFY(image.canConvert<QIcon>() && !image.value<QIcon>().isNull());
    }
    QVERIFY(ui_->shown.empty());
  }

  // A folder and a file whose names are not valid UTF-8: listed by their
  // own bytes (shown decoded), nothing lost on the way from the drop.
  void namesThatAreNotUtf8AreListed() {
    const std::string inFolder = dir_->Write("Caf\xe9 loops/kick.wav", Wave());
    const std::string file = dir_->Write("bad\xff.wav", Wave());
    DropBytes(
        *w_, {QByteArray::fromStdString(*dir_ / "Caf\xe9 loops"), QByteArray::fromStdString(file)});
    QCOMPARE(Keys(*w_), (QList<QByteArray>{QByteArray::fromStdString(inFolder),
                                           QByteArray::fromStdString(file)}));
    QVERIFY(Entries(*w_)[1].endsWith(QStringLiteral("bad\uFFFD.wav")));
    QVERIFY(c_.cmdACIDize->isEnabled());
  }

  // A folder's files come in natural name order, folder by folder.
  void folderListsInNaturalOrder() {
    for (const char* name : {"loop10.wav", "loop2.wav", "Loop1.wav", "b/x.wav", "a/y.wav"}) {
      File(std::string("nat/") + name);
    }
    Drop(*w_, {QString::fromStdString(*dir_ / "nat")});
    const QString root = QString::fromStdString(*dir_ / "nat/");
    QCOMPARE(Entries(*w_), (QStringList{root + "Loop1.wav", root + "loop2.wav", root + "loop10.wav",
                                        root + "a/y.wav", root + "b/x.wav"}));
  }

  // Started with paths, the window lists them exactly as if they were dropped.
  void openedPathsAreListedAsDropped() {
    File("open/a.wav");
    File("b.wav");
    w_->OpenPaths({QByteArray::fromStdString(*dir_ / "open"),
                   QByteArray::fromStdString(*dir_ / "b.wav"),
                   QByteArray::fromStdString(*dir_ / "notes.txt")});
    WaitForListing(*w_);
    QCOMPARE(Entries(*w_), (QStringList{QString::fromStdString(*dir_ / "open/a.wav"),
                                        QString::fromStdString(*dir_ / "b.wav")}));
    QVERIFY(c_.cmdACIDize->isEnabled());
  }

  // "Add Files..." and "Add Folder..." in the pop-up menu add what their
  // dialogs choose, as a drop would; the empty list offers them too.
  void addFilesAndFolderThroughDialogs() {
    File("picked/one.wav");
    File("picked/two.wav");
    File("folder/sub/three.wav");
    auto choose = [&](const char* dialogName, const std::string& path) {
      QTimer::singleShot(0, this, [this, dialogName, path] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* add = w_->findChild<QAction*>(
            dialogName == std::string("addFilesDialog") ? "mnuFilesAddFiles" : "mnuFilesAddFolder");
        QVERIFY(add && add->isEnabled());
        QTimer::singleShot(0, this, [this, dialogName, path] {
          auto* dialog = w_->findChild<QFileDialog*>(QString::fromLatin1(dialogName));
          QVERIFY(dialog);
          const QString chosen = QString::fromStdString(path);
          if (dialog->fileMode() == QFileDialog::Directory) {
            dialog->setDirectory(chosen);
          } else {
            dialog->setDirectory(QFileInfo(chosen).path());
            dialog->selectFile(QFileInfo(chosen).fileName());
          }
          static_cast<QDialog*>(dialog)->accept();
        });
        add->trigger();
        menu->close();
      });
      QTest::mouseClick(c_.lvwFiles->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    };
    choose("addFilesDialog", *dir_ / "picked/two.wav");
    QTRY_COMPARE(Entries(*w_), QStringList{QString::fromStdString(*dir_ / "picked/two.wav")});
    choose("addFolderDialog", *dir_ / "folder");
    QTRY_COMPARE(Entries(*w_).size(), 2);
    QCOMPARE(Entries(*w_)[1], QString::fromStdString(*dir_ / "folder/sub/three.wav"));
    QVERIFY(c_.cmdACIDize->isEnabled());
  }

  // One row per real file, whatever paths reach it: a folder, a file in it
  // by a relative path, the folder by its absolute path, a linked folder
  // and a hard link. The first path that reached a file is the one listed.
  void oneRowPerRealFile() {
    const QString bass = QString::fromStdString(*dir_ / "Bass");
    for (const char* name : {"Bass/a.wav", "Bass/b.wav", "Bass/x.wav"}) File(name);
    std::filesystem::create_directory_symlink(*dir_ / "Bass", *dir_ / "Linked");
    std::filesystem::create_hard_link(*dir_ / "Bass/x.wav", *dir_ / "x-again.wav");
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QString::fromStdString(dir_->Path())));
    w_->OpenPaths({"Bass", "./Bass/x.wav", bass.toUtf8(), "Linked", "x-again.wav", "Bass/"});
    Drop(*w_, {bass, QString::fromStdString(*dir_ / "Linked/a.wav")});
    QDir::setCurrent(cwd);
    QCOMPARE(Entries(*w_), (QStringList{"Bass/a.wav", "Bass/b.wav", "Bass/x.wav"}));
  }

  // A text/uri-list as file managers send it, then the local paths taken
  // from it, byte for byte.
  void uriListsGiveLocalPathsAsBytes_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QList<QByteArray>>("paths");
    QTest::newRow("percent-encoded bytes, CR LF")
        << QByteArray("file:///tmp/Caf%E9%20loops/bad%FF.wav\r\nfile:///a%2fb\r\n")
        << QList<QByteArray>{"/tmp/Caf\xe9 loops/bad\xff.wav", "/a/b"};
    QTest::newRow("localhost and no host") << QByteArray("file://localhost/x.wav\nfile:/y.wav")
                                           << QList<QByteArray>{"/x.wav", "/y.wav"};
    QTest::newRow("comments, other hosts and schemes left out")
        << QByteArray("# comment\r\nfile://elsewhere/x.wav\r\nhttp://h/y.wav\r\nfile:///z.wav")
        << QList<QByteArray>{"/z.wav"};
    QTest::newRow("query and fragment are no part of the path")
        << QByteArray("file:///a.wav?x#y\nfile:///b%23.wav")
        << QList<QByteArray>{"/a.wav", "/b#.wav"};
    QTest::newRow("a NUL byte names no file") << QByteArray("file:///a%00b") << QList<QByteArray>{};
  }
  void uriListsGiveLocalPathsAsBytes() {
    QFETCH(QByteArray, list);
    QFETCH(QList<QByteArray>, paths);
    QCOMPARE(ui::LocalPathsFromUriList(list), paths);
    for (const QByteArray& path : paths) {
      QCOMPARE(ui::LocalPathsFromUriList(ui::FileUri(path)), QList<QByteArray>{path});
    }
  }

  // Beside each name: the acid tag it holds, its length and its format,
  // read in the background while the window goes on.
  void columnsShowWhatEachFileHolds() {
    fixtures::Bytes body(24, 0);
    body[0] = 22;  // loop with a root note
    body[4] = 62;  // D
    body[12] = 8;  // beats
    const float tempo = 128.5f;
    std::memcpy(&body[20], &tempo, 4);
    const std::string tagged = dir_->Write(
        "tagged.wav",
        fixtures::Wave().Fmt(2, 44100, 16).Data(44100 * 4 * 3).Chunk("acid", body).Get());
    const std::string plain = dir_->Write("plain.wav", Wave());
    const std::string text = dir_->Write("text.wav", {'h', 'i'});
    // 24-bit extensible, its audio before its format: read as the tagger reads it.
    const std::string x24 = dir_->Write(
        "x24.wav", fixtures::Wave().Data(48000 * 6 * 3).Format(0xFFFE, 2, 48000, 24, 40).Get());
    // One beat over three seconds: said in the singular, its audit too.
    body[12] = 1;
    const float slow = 20.0f;
    std::memcpy(&body[20], &slow, 4);
    const std::string oneBeat = dir_->Write(
        "one-beat.wav",
        fixtures::Wave().Fmt(2, 44100, 16).Data(44100 * 4 * 3).Chunk("acid", body).Get());
    Drop(*w_, {QString::fromStdString(tagged), QString::fromStdString(plain),
               QString::fromStdString(text), QString::fromStdString(x24),
               QString::fromStdString(oneBeat)});
    auto* model = c_.lvwFilesItems;
    QTRY_COMPARE(model->Unread(), 0);
    auto cell = [&](int row, int column) { return model->index(row, column).data().toString(); };
    using M = ui::FileListModel;
    // The name and its folder apart, the whole path in the tooltip.
    QCOMPARE(cell(0, M::kName), QStringLiteral("tagged.wav"));
    QCOMPARE(cell(0, M::kFolder), QString::fromStdString(dir_->Path()));
    for (int column : {int(M::kName), int(M::kFolder)}) {
      QCOMPARE(model->index(0, column).data(Qt::ToolTipRole).toString(),
               QString::fromStdString(tagged));
    }
    QCOMPARE(cell(0, M::kAcid), QStringLiteral("Loop, 8 beats, D, 128.5 bpm"));
    QCOMPARE(cell(0, M::kLength), QStringLiteral("0:03.000"));
    QCOMPARE(cell(0, M::kFormat), QStringLiteral("44.1 kHz, 16-bit, stereo"));
    QCOMPARE(cell(1, M::kAcid), QStringLiteral("none"));
    QCOMPARE(cell(1, M::kLength), QStringLiteral("0:02.000"));
    QCOMPARE(cell(1, M::kFormat), QStringLiteral("8 kHz, 8-bit, mono"));
    QCOMPARE(cell(2, M::kAcid), QStringLiteral("not a WAVE file"));
    QCOMPARE(cell(2, M::kLength), QString());
    QCOMPARE(cell(3, M::kLength), QStringLiteral("0:03.000"));
    QCOMPARE(cell(4, M::kAcid), QStringLiteral("Loop, 1 beat, D, 20 bpm"));
    QVERIFY(model->index(4, M::kAcid)
                .data(Qt::ToolTipRole)
                .toString()
                .contains(QStringLiteral("1 beat in its length makes 20.000 BPM")));
    QCOMPARE(cell(3, M::kFormat), QStringLiteral("48 kHz, 24-bit, stereo"));
  }

  // A click on a heading sorts the list itself (the batch follows the order
  // shown); a second click turns the order round.
  void headingsSortTheList() {
    Drop(*w_, {File("b10.wav"), File("a.wav"), File("b9.wav")});
    const QString root = QString::fromStdString(dir_->Path()) + "/";
    QHeaderView* header = c_.lvwFiles->header();
    const QPoint name(header->sectionViewportPosition(0) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, name);
    QCOMPARE(Entries(*w_), (QStringList{root + "a.wav", root + "b9.wav", root + "b10.wav"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, name);
    QCOMPARE(Entries(*w_), (QStringList{root + "b10.wav", root + "b9.wav", root + "a.wav"}));
    // Files found later still come in at the end, and keys stay unique.
    Drop(*w_, {File("c.wav"), File("a.wav")});
    QCOMPARE(Entries(*w_).size(), 4);
    QCOMPARE(Entries(*w_).back(), root + "c.wav");
  }

  void dropOfNothingUsableKeepsTheList() {
    Drop(*w_, {File("a.wav")});
    Drop(*w_, {File("notes.txt")});
    QCOMPARE(Entries(*w_).size(), 1);
    QVERIFY(c_.cmdACIDize->isEnabled());
  }

  // A dropped folder is walked behind the drop: the drop returns before any
  // of its files is listed, they come in batches while the window shows how
  // many were found, and a drop made meanwhile waits its turn. The files
  // come in the order dropped, one row per real file.
  void aFolderIsWalkedBehindTheDrop() {
    const QList<QByteArray> big = BigTree("big");
    const std::string loose = dir_->Write("loose.wav", {1});
    const std::string later = dir_->Write("later/one.wav", {1});
    std::filesystem::create_hard_link(big[5].toStdString(), *dir_ / "again.wav");
    DropBytesNoWait(*w_, {Bytes("big")});
    QVERIFY(w_->Listing());
    QCOMPARE(Entries(*w_), QStringList{kPlaceholderText});
    QVERIFY(c_.lblAnalysis->text().startsWith(QStringLiteral("Looking for WAVE files: ")));
    QCOMPARE(w_->cursor().shape(), Qt::BusyCursor);
    QVERIFY(!c_.cmdACIDize->isEnabled());
    // Two drops in quick succession, the second while the first is walked.
    DropBytesNoWait(*w_, {Bytes("loose.wav"), big[0]});
    QString progress;
    int batches = 0;
    OnEachBatch([&] {
      if (++batches == 1 && w_->Listing()) {
        progress = c_.lblAnalysis->text();
        DropBytesNoWait(*w_, {Bytes("later"), Bytes("again.wav"), Bytes("loose.wav")});
      }
    });
    WaitForListing(*w_);
    QVERIFY2(batches > 1, "the files came in one batch");
    QVERIFY2(
        QRegularExpression("^Looking for WAVE files: [0-9,.]+ found$").match(progress).hasMatch(),
        qPrintable(progress));
    QList<QByteArray> expected = big;
    expected << QByteArray::fromStdString(loose) << QByteArray::fromStdString(later);
    QCOMPARE(Keys(*w_), expected);
    QCOMPARE(c_.lblAnalysis->text(), QString());
    QCOMPARE(w_->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(c_.cmdACIDize->isEnabled());
    QVERIFY(ui_->shown.empty());
  }

  // "C&lear All" during a walk ends it: nothing more of it is listed, and the
  // list takes the next drop as before.
  void clearAllStopsTheWalk() {
    BigTree("big");
    DropBytesNoWait(*w_, {Bytes("big")});
    int batches = 0;
    OnEachBatch([&] {
      if (++batches == 1) c_.mnuFilesDeleteAll->trigger();
    });
    QTRY_VERIFY(batches > 0);
    QVERIFY(!w_->Listing());
    QTest::qWait(200);  // room for anything still on its way
    QCOMPARE(Entries(*w_), QStringList{kPlaceholderText});
    QCOMPARE(c_.lblAnalysis->text(), QString());
    QCOMPARE(w_->cursor().shape(), Qt::ArrowCursor);
    Drop(*w_, {File("a.wav")});
    QCOMPARE(Entries(*w_), QStringList{QString::fromStdString(*dir_ / "a.wav")});
    QCOMPARE(platform::trap::ErrorCount(), 0u);
  }

  // The window closed while a folder is walked goes without a crash, and
  // nothing of the walk arrives after it.
  void closingDuringAWalkIsSafe() {
    BigTree("big");
    DropBytesNoWait(*w_, {Bytes("big")});
    bool closedWhileListing = false;
    OnEachBatch([&] {
      if (w_->isVisible()) {
        closedWhileListing = w_->Listing();
        w_->close();
      }
    });
    while (w_->isVisible()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QVERIFY(closedWhileListing);
    QCOMPARE(hosts_->closes, 1);
    w_.reset();
    QTest::qWait(200);
    QCOMPARE(platform::trap::ErrorCount(), 0u);
  }

  void itemClickSetsPreview() {
    Drop(*w_, {File("a.wav"), File("b.wav")});
    ClickRow(0);
    QVERIFY(c_.cmdPreview->isEnabled());
    ClickRow(1, Qt::ControlModifier);
    QCOMPARE(c_.lvwFiles->selectionModel()->selectedRows().size(), 2);
    QVERIFY(!c_.cmdPreview->isEnabled());
    ClickRow(1);
    QVERIFY(c_.cmdPreview->isEnabled());
  }

  void placeholderCannotBePreviewed() {
    ClickRow(0);
    QVERIFY(!c_.cmdPreview->isEnabled());
  }

  // Files dropped, rows selected, then what the right button shows.
  void menuEnabling_data() {
    QTest::addColumn<int>("files");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("clearEnabled");
    QTest::newRow("placeholder only") << 0 << QList<int>{} << true << false;
    QTest::newRow("nothing selected") << 2 << QList<int>{} << true << false;
    QTest::newRow("one selected") << 2 << QList<int>{1} << true << true;
  }
  void menuEnabling() {
    QFETCH(int, files);
    QFETCH(QList<int>, selected);
    QFETCH(bool, shown);
    QFETCH(bool, clearEnabled);
    for (int i = 0; i < files; ++i) Drop(*w_, {File("f" + std::to_string(i) + ".wav")});
    for (int row : selected) ClickRow(row);
    const MenuSeen seen = RightClick();
    QCOMPARE(seen.shown, shown);
    if (shown) {
      QCOMPARE(seen.clearEnabled, clearEnabled);
      // Only a list with files has anything to clear.
      QCOMPARE(seen.clearAllEnabled, files > 0);
      // Tags are taken off the selected files.
      QCOMPARE(seen.removeTagEnabled, clearEnabled);
    }
    // The right button leaves the selection as it was.
    QCOMPARE(c_.lvwFiles->selectionModel()->selectedRows().size(), selected.size());
  }

  void clearRemovesSelected() {
    Drop(*w_, {File("a.wav"), File("b.wav"), File("c.wav")});
    ClickRow(0);
    ClickRow(2, Qt::ControlModifier);
    RightClick(c_.mnuFilesDelete);
    QCOMPARE(Entries(*w_), QStringList{QString::fromStdString(*dir_ / "b.wav")});
    QVERIFY(c_.cmdACIDize->isEnabled());
    QVERIFY(!c_.cmdPreview->isEnabled());

    ClickRow(0);
    QVERIFY(c_.cmdPreview->isEnabled());
    RightClick(c_.mnuFilesDelete);
    QCOMPARE(Entries(*w_), QStringList{kPlaceholderText});
    QVERIFY(!c_.cmdPreview->isEnabled());
    QVERIFY(!c_.cmdACIDize->isEnabled());
  }

  // "&Clear" reached while nothing is selected (the menu has not been
  // opened, so nothing has disabled it yet).
  void clearWithNothingSelectedDoesNothing() {
    Drop(*w_, {File("a.wav")});
    QVERIFY(c_.mnuFilesDelete->isEnabled());
    c_.mnuFilesDelete->trigger();
    QCOMPARE(Entries(*w_).size(), 1);
  }

  // The list's menu, removal, selection and adding, from the keyboard alone.
  void keyboardReachesTheList_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
  }
  void keyboardReachesTheList() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    Drop(*w_, {File("a.wav"), File("b.wav"), File("c.wav")});
    c_.lvwFiles->setFocus();
    QTest::keyClick(c_.lvwFiles, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(c_.lvwFiles->selectionModel()->selectedRows().size(), 3);
    ClickRow(1);
    MenuSeen seen;
    QTimer::singleShot(0, this, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      seen.shown = true;
      seen.clearEnabled = c_.mnuFilesDelete->isEnabled();
      menu->close();
    });
    QTest::keyClick(c_.lvwFiles, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::processEvents();
    QVERIFY(seen.shown);
    QVERIFY(seen.clearEnabled);
    QTest::keyClick(c_.lvwFiles, Qt::Key_Delete);
    QCOMPARE(Entries(*w_), (QStringList{QString::fromStdString(*dir_ / "a.wav"),
                                        QString::fromStdString(*dir_ / "c.wav")}));
    // Ctrl+O opens the dialog that adds files, wherever the focus is.
    // The offscreen platform leaves the closed menu active; a desktop does not.
    QApplication::setActiveWindow(w_.get());
    bool opened = false;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = w_->findChild<QFileDialog*>(QStringLiteral("addFilesDialog"));
      opened = dialog && dialog->isVisible();
      if (dialog) static_cast<QDialog*>(dialog)->reject();
    });
    c_.cmdHelp->setFocus();
    QTest::keyClick(c_.cmdHelp, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(opened);
  }

  void clearAllBringsBackThePlaceholder() {
    Drop(*w_, {File("a.wav"), File("b.wav")});
    ClickRow(1);
    RightClick(c_.mnuFilesDeleteAll);
    QCOMPARE(Entries(*w_), QStringList{kPlaceholderText});
    QCOMPARE(c_.lvwFilesItems->columnCount(), int(ui::FileListModel::kColumnCount));
    QVERIFY(!c_.cmdPreview->isEnabled());
    QVERIFY(!c_.cmdACIDize->isEnabled());
    // The list works as before.
    Drop(*w_, {File("a.wav")});
    QCOMPARE(Entries(*w_).size(), 1);
    QVERIFY(c_.cmdACIDize->isEnabled());
    QCOMPARE(platform::trap::ErrorCount(), 0u);
  }
};

QTEST_MAIN(ListTest)
#include "tst_list.moc"
