/*
 * Checks that two processes saving one events file lose none of each other's changes. RunWriters
 * seeds the file through TEvents, starts two EVENTS_WRITER processes on it and reads it over and
 * over until both have ended. It then compares the final content with what the two together must
 * have left. Both test slots go through it and differ in whether the writers take turns and in the
 * number of saves.
 */
#include "DiaryLock.h"
#include "Events.h"
#include "TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Lines of the big file that no writer touches.
QByteArrayList Bulk(int count)
{
    // For i = 13 the line is "2010-02-14 bulk event number 13". Days stop at 28, so the date
    // exists in every month.
    QByteArrayList lines;
    for (int i = 0; i < count; ++i)
        lines << QByteArray("2010-") + QByteArray::number(1 + i % 12).rightJustified(2, '0') + '-' +
                     QByteArray::number(1 + i % 28).rightJustified(2, '0') + " bulk event number " +
                     QByteArray::number(i);
    return lines;
}

QByteArrayList Numbered(const char* date, const char* id, const char* kind, int count)
{
    QByteArrayList lines;
    for (int i = 0; i < count; ++i)
        lines << QByteArray(date) + ' ' + id + ' ' + kind + ' ' + QByteArray::number(i);
    return lines;
}

// Every line whole: the file ends at a line end and holds each expected line.
void VerifyHolds(const QByteArray& data, const QByteArrayList& present,
                 const QByteArrayList& absent)
{
    // Has to come first, since the last two bytes are cut off below; without that cut, split would
    // give an empty last line. The set folds duplicates, so RunWriters counts the lines
    // separately.
    QVERIFY(data.endsWith("\r\n"));
    QSet<QByteArray> lines;
    for (const QByteArray& line : data.chopped(2).split('\n'))
        lines.insert(line.endsWith('\r') ? line.chopped(1) : line);
    for (const QByteArray& line : present)
        QVERIFY2(lines.contains(line), line.constData());
    for (const QByteArray& line : absent)
        QVERIFY2(!lines.contains(line), line.constData());
}

} // namespace

class TestWriters : public QObject
{
    Q_OBJECT

private slots:
    void twoProcessesSavingInTurnsLoseNothing();
    void twoProcessesSavingAtOnceLoseNothing();

private:
    void RunWriters(bool turns);
};

// Two stores in two processes, each deleting lines the test gave it and adding its own,
// over a large file; meanwhile the test reads the file again and again.
void TestWriters::RunWriters(bool turns)
{
    constexpr int kBulk = 50000;
    const int saves = turns ? 300 : 600;
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    const QByteArrayList bulk = Bulk(kBulk);
    {
        TEvents start;
        for (const QByteArray& line : bulk + Numbered("1999-01-01", "a", "old", saves) +
                                          Numbered("1999-01-01", "b", "old", saves))
            start.Add(line);
        start.SaveToFile(name);
    }
    // Declared after dir, so on a failed check the processes are killed before their directory is
    // removed.
    QProcess a, b;
    const QStringList turnA = turns ? QStringList{"--turns", "b"} : QStringList{};
    const QStringList turnB = turns ? QStringList{"--turns", "a"} : QStringList{};
    a.start(EVENTS_WRITER, QStringList{name, "a", QString::number(saves)} + turnA);
    b.start(EVENTS_WRITER, QStringList{name, "b", QString::number(saves)} + turnB);
    QVERIFY(a.waitForStarted() && b.waitForStarted());
    int reads = 0;
    while (a.state() != QProcess::NotRunning || b.state() != QProcess::NotRunning) {
        const QByteArray data = ReadBytes(name);
        QVERIFY(data.endsWith("\r\n"));
        // The shortest bulk line has 30 characters before its line end, so a file holding them all
        // exceeds this size.
        QVERIFY(data.size() > kBulk * 30);
        if (++reads % 20 == 0)
            VerifyHolds(data, bulk, {});
        // The short waits also let QProcess notice that a writer has ended, as no event loop runs
        // here.
        a.waitForFinished(5);
        b.waitForFinished(5);
    }
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    VerifyHolds(ReadBytes(name),
                bulk + Numbered("2030-01-01", "a", "new", saves) +
                    Numbered("2030-01-01", "b", "new", saves),
                Numbered("1999-01-01", "a", "old", saves) +
                    Numbered("1999-01-01", "b", "old", saves));
    // Each writer removes as many lines as it adds, so the count stays as seeded: 50000 + 2 * 300
    // = 50600 in turns, 51200 at once. A line saved twice would show here.
    QCOMPARE(ReadBytes(name).count('\n'), kBulk + 2 * saves);
    QVERIFY(!QFile::exists(dir.filePath(TDiaryLock::kFileName)));
}

void TestWriters::twoProcessesSavingInTurnsLoseNothing()
{
    RunWriters(true);
}

void TestWriters::twoProcessesSavingAtOnceLoseNothing()
{
    RunWriters(false);
}

QTEST_GUILESS_MAIN(TestWriters)
#include "tst_writers.moc"
