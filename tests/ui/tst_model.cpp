// The list's rows: keys found again after rows went, were compacted or
// were sorted; duplicates refused throughout.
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
