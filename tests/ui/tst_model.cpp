// SPDX-License-Identifier: GPL-3.0-or-later
// The list's rows: keys found again after rows went, were compacted or
// were sorted; duplicates refused throughout.
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QTest>

#include "ui/FileList.h"

using ui::FileListModel;

class ModelTest : public QObject {
  Q_OBJECT

 private:
  // Long enough that the removed rows' bytes are worth compacting.
  static QByteArray Key(int i) {
    return "/samples/drum loops/acoustic/brushed kit/loop" + QByteArray::number(i) + ".wav";
  }

  static void CheckKeys(const FileListModel& model, int count, bool (*listed)(int)) {
    for (int i = 0; i < count; ++i) QCOMPARE(model.Contains(Key(i)), listed(i));
    for (int row = 0; row < model.Count(); ++row) QVERIFY(model.Contains(model.Key(row)));
  }

 private slots:
  // Rows removed as a few runs or as many scattered ones are announced to
  // views as Qt's rules want it.
  void removalsAreAnnouncedSoundly() {
    FileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.AddColumns();
    for (int i = 0; i < 80; ++i) QVERIFY(model.Add(Key(i), {}, QStringLiteral("wave")));
    model.RemoveRows({3, 2, 10, 79});
    QCOMPARE(model.rowCount(), 76);
    QList<int> everyOther;
    for (int row = 0; row < model.Count(); row += 2) everyOther.append(row);
    model.RemoveRows(everyOther);
    QCOMPARE(model.rowCount(), 38);
    QCOMPARE(model.Key(0), Key(1));
    for (int row = 0; row < model.Count(); ++row) QVERIFY(model.Contains(model.Key(row)));
  }

  // A real file is listed once, under the first path that reached it, and
  // may be listed again once that row has gone.
  void oneRowPerRealFile() {
    FileListModel model;
    const ui::FileId id{7, 42};
    QVERIFY(model.Add(Key(0), {}, QStringLiteral("wave"), id));
    QVERIFY(!model.Add(Key(1), {}, QStringLiteral("wave"), id));
    QVERIFY(model.Add(Key(2), {}, QStringLiteral("wave"), ui::FileId{8, 42}));
    QVERIFY(model.Remove(Key(0)));
    QVERIFY(model.Add(Key(1), {}, QStringLiteral("wave"), id));
    model.Clear();
    QVERIFY(model.Add(Key(3), {}, QStringLiteral("wave"), id));
  }

  void keysAreFoundAfterRowsGoAndMove() {
    constexpr int kCount = 3000;
    FileListModel model;
    for (int i = 0; i < kCount; ++i) QVERIFY(model.Add(Key(i), {}, QStringLiteral("wave")));
    QVERIFY(!model.Add(Key(7), {}, QStringLiteral("wave")));

    // Two rows of three go: their bytes are left behind, then compacted.
    QList<int> rows;
    for (int row = 0; row < kCount; ++row) {
      if (row % 3 != 0) rows.append(row);
    }
    model.RemoveRows(rows);
    QCOMPARE(model.Count(), kCount / 3);
    CheckKeys(model, kCount, [](int i) { return i % 3 == 0; });
    QCOMPARE(model.Key(1), Key(3));
    // A few runs of neighbouring rows.
    model.RemoveRows({0, 1, 5, 4, 998});
    QCOMPARE(model.Count(), kCount / 3 - 5);
    CheckKeys(model, kCount,
              [](int i) { return i % 3 == 0 && i > 3 && i != 12 && i != 15 && i != 2994; });
    QVERIFY(model.Add(Key(0), {}, QStringLiteral("wave")));
    QVERIFY(model.Add(Key(3), {}, QStringLiteral("wave")));
    QVERIFY(model.Add(Key(12), {}, QStringLiteral("wave")));
    QVERIFY(model.Add(Key(15), {}, QStringLiteral("wave")));
    QVERIFY(model.Add(Key(2994), {}, QStringLiteral("wave")));

    model.sort(FileListModel::kName, Qt::DescendingOrder);
    QCOMPARE(model.Key(0), Key(2997));
    CheckKeys(model, kCount, [](int i) { return i % 3 == 0; });

    QVERIFY(model.Add(Key(1), {}, QStringLiteral("wave")));
    QVERIFY(!model.Add(Key(3), {}, QStringLiteral("wave")));
    QVERIFY(model.Remove(Key(3)));
    CheckKeys(model, kCount, [](int i) { return i == 1 || (i % 3 == 0 && i != 3); });

    model.Clear();
    QCOMPARE(model.Count(), 0);
    QVERIFY(!model.Contains(Key(0)));
    QVERIFY(model.Add(Key(0), {}, QStringLiteral("wave")));
    QCOMPARE(model.Key(0), Key(0));
  }
};

QTEST_MAIN(ModelTest)
#include "tst_model.moc"
