#include "DayCounts.h"

#include <QRandomGenerator>
#include <QTest>

#include <map>

class TestDayCounts : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithAPlainMapThroughAddsAndRemovals_data();
    void agreesWithAPlainMapThroughAddsAndRemovals();
};

void TestDayCounts::agreesWithAPlainMapThroughAddsAndRemovals_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("appended");
    // Few keys in a small table: long probe chains that wrap around its end, where a
    // removal must pull the right entries back.
    QTest::newRow("consecutive days, crowded") << 45000 << 60 << 0;
    QTest::newRow("days before the epoch") << -700000 << 300 << 0;
    QTest::newRow("month-day keys") << 101 << 1300 << 0;
    // Counted afresh first, as a load does, some keys out of order; then changed.
    QTest::newRow("counted afresh, then changed") << 1 << 3000 << 1500;
}

void TestDayCounts::agreesWithAPlainMapThroughAddsAndRemovals()
{
    QFETCH(int, first);
    QFETCH(int, keys);
    QFETCH(int, appended);
    TDayCounts counts;
    std::map<int, int> expected;
    QRandomGenerator random(7);
    for (int i = 0; i < appended; ++i) {
        const int key = first + (i % 7 == 6 ? random.bounded(keys) : 2 * i);
        const int count = 1 + random.bounded(3);
        counts.Append(key, count);
        expected[key] += count;
    }
    for (int step = 0; step < 20000; ++step) {
        const int key = first + random.bounded(keys);
        // Mostly adds early, mostly removals late: the table fills, then empties.
        const bool add = random.bounded(20000) > step;
        const int delta = add ? 1 + random.bounded(2) : -1 - random.bounded(2);
        counts.Add(key, delta);
        int& count = expected[key];
        count += delta;
        if (count <= 0)
            expected.erase(key);
        if (step % 97 != 0)
            continue;
        QCOMPARE(counts.Size(), qsizetype(expected.size()));
        for (int k = first - 1; k <= first + keys; ++k) {
            const auto it = expected.find(k);
            QCOMPARE(counts.Contains(k), it != expected.end());
            QCOMPARE(counts.Value(k), it == expected.end() ? 0 : it->second);
        }
    }
}

QTEST_APPLESS_MAIN(TestDayCounts)
#include "tst_daycounts.moc"
