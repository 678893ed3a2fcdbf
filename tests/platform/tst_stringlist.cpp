#include "Collation.h"
#include "Exceptions.h"
#include "StringList.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// What SaveToFile writes, read back.
QByteArray SavedFile(const TStringList& list)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    list.SaveToFile(name);
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not written)");
}

} // namespace

class TestStringList : public QObject
{
    Q_OBJECT

private slots:
    void loadSplitsLines_data();
    void loadSplitsLines();
    void sortedAddKeepsFirstOfEqualLines();
    void findReportsPlace();
    void orderBrokenLateIsFound_data();
    void orderBrokenLateIsFound();
    void randomOrderLoadEqualsAddingOneByOne_data();
    void randomOrderLoadEqualsAddingOneByOne();
    void largeLoadEqualsAStableSort_data();
    void largeLoadEqualsAStableSort();
    void largeScanInPartsJoinsAtTheSeam_data();
    void largeScanInPartsJoinsAtTheSeam();
    void addedLinesOutliveTheirBlocksCleanUp();
    void failedLoadKeepsOldLines();
    void unsortedListKeepsOrderAndDuplicates();
    void linesOutliveTheirFileBuffer();
    void newLinesFollowTheEncodingOfTheNonAsciiLines_data();
    void newLinesFollowTheEncodingOfTheNonAsciiLines();
    void addingAUtf8LineEndsWindows1252Alone();
    void byteOrderMarkIsNoPartOfTheFirstLineAndIsKept();
    void aFirstLineStartingWithTheMarksBytesKeepsThem();
    void bytesAfterANulAreCounted();
    void saveWritesCrLfAfterEveryLine();
    void saveWritesEveryLineWhereverItsBytesLie_data();
    void saveWritesEveryLineWhereverItsBytesLie();
    void savesAsLoadedOnlyWhileASaveWouldWriteTheSameBytes_data();
    void savesAsLoadedOnlyWhileASaveWouldWriteTheSameBytes();
};

void TestStringList::loadSplitsLines_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::newRow("zero bytes") << QByteArray() << QByteArrayList{};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArrayList{"a", "b"};
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << QByteArrayList{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QByteArrayList{"a", "b"};
    QTest::newRow("last line without end") << QByteArray("a\r\nb") << QByteArrayList{"a", "b"};
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("CR CR LF is two ends") << QByteArray("a\r\r\nb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("only a line end") << QByteArray("\r\n") << QByteArrayList{""};
    QTest::newRow("stops at NUL") << QByteArray("a\r\nb\0c\r\nd", 9) << QByteArrayList{"a", "b"};
    QTest::newRow("NUL at line start adds no line")
        << QByteArray("a\r\n\0b", 5) << QByteArrayList{"a"};
    QTest::newRow("NUL first") << QByteArray("\0a", 2) << QByteArrayList{};
    QTest::newRow("blanks and tabs kept") << QByteArray(" a\t \r\n") << QByteArrayList{" a\t "};
    // Long data is scanned in wide blocks: line ends and a NUL anywhere in them.
    QByteArray data;
    QByteArrayList lines;
    QRandomGenerator random(5);
    for (int i = 0; i < 3000; ++i) {
        const QByteArray line(random.bounded(41), char('a' + i % 26));
        data += line + (random.bounded(2) ? "\r\n" : "\n");
        lines += line;
    }
    QTest::newRow("thousands of lines, short and long") << data << lines;
    // Lines of every length up to two blocks: a CR LF, a lone CR and a lone LF fall at every
    // place of a block, the CR of a CR LF at a block's end and its LF at the next one's start.
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\r"), QByteArray("\n")}) {
        data.clear();
        lines.clear();
        for (int length = 0; length <= 130; ++length) {
            const QByteArray line(length, char('a' + length % 26));
            data += line + end;
            lines += line;
        }
        QTest::addRow("every length, ends %s", end.toPercentEncoding().constData())
            << data << lines;
    }
    // A NUL as the first byte of a block, after a CR whose LF it hides.
    data = QByteArray(63, 'a') + '\r' + '\0' + "\nb\r\n";
    QTest::newRow("NUL first in a block") << data << QByteArrayList{QByteArray(63, 'a')};
    data.clear();
    lines.clear();
    for (int i = 0; i < 109; ++i) {
        data += "abcdefghij\r\n";
        lines += "abcdefghij";
    }
    data += "last";
    lines += "last";
    QTest::newRow("NUL deep inside") << data + '\0' + QByteArray("tail\r\n").repeated(100) << lines;
}

// Unsorted, so the split itself shows.
void TestStringList::loadSplitsLines()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArrayList, lines);
    TStringList list;
    list.Add("old");
    list.LoadFromBytes(data);
    QByteArrayList got;
    for (int i = 0; i < list.Count(); ++i)
        got << list.Get(i);
    QCOMPARE(got, lines);
}

void TestStringList::sortedAddKeepsFirstOfEqualLines()
{
    TStringList list;
    list.SetSorted(true);
    for (const char* line : {"meeting", "Dentist", "MEETING", "", "dentist", "", "Meeting"})
        list.Add(line);
    QCOMPARE(list.Count(), 3);
    QCOMPARE(list.Get(0), QByteArray(""));
    QCOMPARE(list.Get(1), QByteArray("Dentist"));
    QCOMPARE(list.Get(2), QByteArray("meeting"));
}

void TestStringList::findReportsPlace()
{
    TStringList list;
    list.SetSorted(true);
    list.Add("b");
    list.Add("d");
    int index = -1;
    QVERIFY(list.Find("B", index));
    QCOMPARE(index, 0);
    QVERIFY(!list.Find("c", index));
    QCOMPARE(index, 1);
    QVERIFY(!list.Find("e", index));
    QCOMPARE(index, 2);
}

// The sorted load sorts once and keeps the first of each equal run; adding one by one must
// end in the very same list, bytes and case included.
void TestStringList::randomOrderLoadEqualsAddingOneByOne_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("lines");
    // Lines through ICU: non-ASCII, ignored controls, tabs.
    QTest::newRow("mixed scripts and controls")
        << QByteArrayList{"2001-05-03 ", "     05-03 ", "2001-05-0", "x",        "X",  "-",
                          "'",           "\xc3\xa9",    "\xc3\x89",  "e",        "\t", "\x01",
                          " ",           "\x7f",        "ss",        "\xc3\x9f", "a"}
        << 3000;
    // Printable ASCII only: the load sorts by ranks, nine characters at a time. Long shared
    // prefixes and lines ending at and around each ninth character take it several deep.
    QTest::newRow("printable ASCII, long shared prefixes")
        << QByteArrayList{"2001-05-03 ",
                          "     05-03 *",
                          "Meeting with the team at ",
                          "meeting WITH the team at ",
                          "x",
                          "X",
                          "-",
                          "'",
                          " ",
                          "a",
                          "ab",
                          "abcdefgh",
                          "ABCDEFGHI",
                          "012345678",
                          "~"}
        << 5000;
    QTest::newRow("printable ASCII, few pieces: many repeats")
        << QByteArrayList{"2001-05-03 team", "2001-05-03 TEAM", "-", " "} << 3000;
}

// A file in the store's order but for one line far down: the load finds it, whichever way
// its order is read (by ranks, or through ICU from a line that needs it).
void TestStringList::orderBrokenLateIsFound_data()
{
    QTest::addColumn<QByteArray>("last");
    QTest::newRow("last line out of order") << QByteArray("2000-01-01 a");
    QTest::newRow("last line repeats one in other case") << QByteArray("2099-12-31 LINE 4999");
    QTest::newRow("in order, with a tab") << QByteArray("2099-12-31 line 4999\tz");
    QTest::newRow("in order, with a control") << QByteArray("2099-12-31 line 4999\x01z");
    QTest::newRow("in order, non-ASCII") << QByteArray("2099-12-31 line 4999 \xc3\xa9");
    QTest::newRow("out of order, non-ASCII") << QByteArray("2000-01-01 \xc3\xa9");
}

void TestStringList::orderBrokenLateIsFound()
{
    QFETCH(QByteArray, last);
    TStringList oneByOne;
    oneByOne.SetSorted(true);
    QByteArray data;
    for (int i = 0; i < 5000; ++i) {
        const QByteArray line = "2099-12-31 line " + QByteArray::number(i).rightJustified(4, '0');
        data += line + "\r\n";
        oneByOne.Add(line);
    }
    data += last + "\r\n";
    oneByOne.Add(last);
    TStringList loaded;
    loaded.SetSorted(true);
    loaded.LoadFromBytes(data);
    QCOMPARE(loaded.SaveToBytes(), oneByOne.SaveToBytes());
    QCOMPARE(loaded.SavesAsLoaded(), loaded.SaveToBytes() == data);
}

// However the lines come, a load keeps what adding them one by one in file order keeps.
void TestStringList::randomOrderLoadEqualsAddingOneByOne()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, lines);
    QRandomGenerator random(11);
    QByteArray data;
    TStringList oneByOne;
    oneByOne.SetSorted(true);
    for (int i = 0; i < lines; ++i) {
        QByteArray line;
        for (int j = random.bounded(5); j >= 0; --j)
            line += pieces[random.bounded(int(pieces.size()))];
        data += line + "\r\n";
        oneByOne.Add(line);
    }
    TStringList loaded;
    loaded.SetSorted(true);
    loaded.LoadFromBytes(data);
    QCOMPARE(loaded.Count(), oneByOne.Count());
    for (int i = 0; i < loaded.Count(); ++i)
        QCOMPARE(loaded.Get(i), oneByOne.Get(i));
    QVERIFY(!loaded.SavesAsLoaded());
    // Saved and loaded again, a sorted file is taken as it is.
    TStringList again;
    again.SetSorted(true);
    again.LoadFromBytes(loaded.SaveToBytes());
    QCOMPARE(again.SaveToBytes(), loaded.SaveToBytes());
    QVERIFY(again.SavesAsLoaded());
}

// A large file is sorted in parts, one a processor, parted at a key near the middle: the
// parts must meet where one key ends, whatever the keys are like.
void TestStringList::largeLoadEqualsAStableSort_data()
{
    QTest::addColumn<QByteArrayList>("firsts");
    QTest::addColumn<int>("leastShare"); // in percent: lines that take the first of firsts
    QTest::newRow("a diary's mix") << QByteArrayList{"     05-03 *", "2001-05-03 ", "2001-05-04 ",
                                                     "2019-11-30 ", "1999-12-31 "}
                                   << 0;
    QTest::newRow("one key throughout: all start alike")
        << QByteArrayList{"2001-05-03 meeting "} << 100;
    QTest::newRow("the middle key is the least")
        << QByteArrayList{"     01-01 *", "2001-05-03 "} << 80;
}

void TestStringList::largeLoadEqualsAStableSort()
{
    QFETCH(QByteArrayList, firsts);
    QFETCH(int, leastShare);
    const QByteArrayList words{"Team", "team", "TEAM", "call", "Call mom", "x", "", "Gym"};
    QRandomGenerator random(7);
    QList<QByteArray> lines;
    QByteArray data;
    for (int i = 0; i < 200000; ++i) {
        const bool least = int(random.bounded(100)) < leastShare;
        QByteArray line = least ? firsts.first() : firsts[random.bounded(int(firsts.size()))];
        for (int j = random.bounded(4); j >= 0; --j)
            line += words[random.bounded(int(words.size()))] + ' ';
        line += QByteArray::number(random.bounded(300));
        lines.append(line);
        data += line + "\r\n";
    }
    // What the sorted list keeps: the lines in order, of equal ones the first in the file.
    const TCollation& collation = TCollation::User();
    const auto compare = [&](const QByteArray& a, const QByteArray& b) {
        return collation.Compare(a, b, TTextEncoding::Utf8);
    };
    std::stable_sort(lines.begin(), lines.end(),
                     [&](const QByteArray& a, const QByteArray& b) { return compare(a, b) < 0; });
    lines.erase(
        std::unique(lines.begin(), lines.end(),
                    [&](const QByteArray& a, const QByteArray& b) { return compare(a, b) == 0; }),
        lines.end());
    QByteArray expected;
    for (const QByteArray& line : lines)
        expected += line + "\r\n";

    TStringList loaded;
    loaded.SetSorted(true);
    loaded.LoadFromBytes(data);
    QCOMPARE(loaded.Count(), int(lines.size()));
    QVERIFY(loaded.SaveToBytes() == expected);
}

// A file of 8 MB or more is scanned in two parts at once (where there are two processors),
// parted just after the first LF past its middle. What each part finds must join up: order,
// line ends, NULs and bytes that are not printable ASCII, at the seam and on either side.
// Every change keeps the lines' lengths, so the seam stays where it was.
enum class TSeamChange
{
    None,
    SecondPartStartsOutOfOrder,
    FirstPartEndsOutOfOrder,
    RepeatInOtherCaseAcrossTheSeam,
    TabInSecondPart,
    NonAsciiInSecondPart,
    Windows1252InSecondPart,
    LoneLfInSecondPart,
    NulInSecondPart,
    NulInFirstPart,
    LastLineWithoutEnd,
    ByteOrderMark,
    ShortLines,
    ShortLinesInSecondPart,
};
Q_DECLARE_METATYPE(TSeamChange)

void TestStringList::largeScanInPartsJoinsAtTheSeam_data()
{
    QTest::addColumn<TSeamChange>("change");
    QTest::newRow("in order throughout") << TSeamChange::None;
    QTest::newRow("the second part's first line sorts first")
        << TSeamChange::SecondPartStartsOutOfOrder;
    QTest::newRow("the first part's last line sorts first") << TSeamChange::FirstPartEndsOutOfOrder;
    QTest::newRow("the line after the seam repeats the one before in other case")
        << TSeamChange::RepeatInOtherCaseAcrossTheSeam;
    QTest::newRow("a tab in the second part") << TSeamChange::TabInSecondPart;
    QTest::newRow("non-ASCII in the second part") << TSeamChange::NonAsciiInSecondPart;
    QTest::newRow("a Windows-1252 byte in the second part") << TSeamChange::Windows1252InSecondPart;
    QTest::newRow("a lone LF in the second part") << TSeamChange::LoneLfInSecondPart;
    QTest::newRow("a NUL in the second part") << TSeamChange::NulInSecondPart;
    QTest::newRow("a NUL in the first part") << TSeamChange::NulInFirstPart;
    QTest::newRow("the last line without an end") << TSeamChange::LastLineWithoutEnd;
    QTest::newRow("a byte-order mark") << TSeamChange::ByteOrderMark;
    // More lines than a part's half of the table has room for: scanned again as one.
    QTest::newRow("short lines") << TSeamChange::ShortLines;
    QTest::newRow("short lines in the second part") << TSeamChange::ShortLinesInSecondPart;
}

void TestStringList::largeScanInPartsJoinsAtTheSeam()
{
    QFETCH(TSeamChange, change);
    const bool shortLines = change == TSeamChange::ShortLines;
    QList<QByteArray> lines;
    for (int i = 0; i < (shortLines ? 1000000 : 330000); ++i) {
        const QByteArray number = QByteArray::number(i).rightJustified(7, '0');
        lines.append(shortLines ? number : "2001-01-01 line " + number + " x");
    }
    if (change == TSeamChange::ShortLinesInSecondPart) {
        lines.resize(165000);
        for (int i = 0; i < 600000; ++i)
            lines.append('3' + QByteArray::number(i).rightJustified(6, '0'));
    }
    const auto withEnds = [](const QList<QByteArray>& list) {
        QByteArray bytes;
        for (const QByteArray& line : list)
            bytes += line + "\r\n";
        return bytes;
    };
    QByteArray data = withEnds(lines);
    QVERIFY(data.size() >= 8 << 20);
    // The first line of the second part.
    const qsizetype split = data.indexOf('\n', data.size() / 2) + 1;
    const int seam = int(data.left(split).count('\n'));
    // Where line i starts in data.
    const auto at = [&](int i) { return qsizetype(i) * (lines[0].size() + 2); };
    QList<QByteArray> kept = lines;
    QByteArray prefix;
    switch (change) {
    case TSeamChange::None:
    case TSeamChange::ShortLines:
    case TSeamChange::ShortLinesInSecondPart:
        break;
    case TSeamChange::SecondPartStartsOutOfOrder:
    case TSeamChange::FirstPartEndsOutOfOrder: {
        const int i = change == TSeamChange::SecondPartStartsOutOfOrder ? seam : seam - 1;
        const QByteArray early = "1000" + lines[i].mid(4);
        data.replace(at(i), early.size(), early);
        kept.removeAt(i);
        kept.prepend(early);
        break;
    }
    case TSeamChange::RepeatInOtherCaseAcrossTheSeam: {
        const QByteArray repeat = lines[seam - 1].toUpper();
        data.replace(at(seam), repeat.size(), repeat);
        kept.removeAt(seam);
        break;
    }
    case TSeamChange::TabInSecondPart:
    case TSeamChange::NonAsciiInSecondPart:
    case TSeamChange::Windows1252InSecondPart: {
        const int i = seam + 5;
        const QByteArray end = change == TSeamChange::TabInSecondPart        ? "\tx"
                               : change == TSeamChange::NonAsciiInSecondPart ? "\xc3\xa9"
                                                                             : "\xe9x";
        kept[i] = lines[i].chopped(2) + end;
        data.replace(at(i), kept[i].size(), kept[i]);
        break;
    }
    case TSeamChange::LoneLfInSecondPart:
        data.remove(at(seam + 5) + lines[0].size(), 1);
        break;
    case TSeamChange::NulInSecondPart:
    case TSeamChange::NulInFirstPart: {
        const int i = change == TSeamChange::NulInSecondPart ? seam + 5 : seam - 5;
        data[at(i) + 4] = '\0';
        // What stands before the NUL is a line, the last read; it sorts first.
        kept = lines.mid(0, i);
        kept.prepend(lines[i].left(4));
        break;
    }
    case TSeamChange::LastLineWithoutEnd:
        data.chop(2);
        break;
    case TSeamChange::ByteOrderMark:
        prefix = "\xef\xbb\xbf";
        data.prepend(prefix);
        break;
    }
    const QByteArray expected = prefix + withEnds(kept);

    TStringList loaded;
    loaded.SetSorted(true);
    loaded.LoadFromBytes(data);
    QCOMPARE(loaded.Count(), int(kept.size()));
    const QByteArray saved = loaded.SaveToBytes();
    if (saved != expected) {
        qsizetype i = 0;
        while (i < saved.size() && i < expected.size() && saved[i] == expected[i])
            ++i;
        QFAIL("saved differs at byte " + QByteArray::number(i) + ": \"" +
              saved.mid(i, 40).toPercentEncoding() + "\" where \"" +
              expected.mid(i, 40).toPercentEncoding() + '"');
    }
    QCOMPARE(loaded.SavesAsLoaded(), expected == data);
    // A byte that is not UTF-8 anywhere makes the file Windows-1252, new lines too.
    QCOMPARE(loaded.Encoding(), change == TSeamChange::Windows1252InSecondPart
                                    ? TTextEncoding::Windows1252
                                    : TTextEncoding::Utf8);
}

// Lines added and deleted over and over: their block drops what is deleted now and then,
// and every line still reads and saves as it was added.
void TestStringList::addedLinesOutliveTheirBlocksCleanUp()
{
    TStringList list;
    list.SetSorted(true);
    list.LoadFromBytes("2001-01-01 loaded\r\n2001-12-31 loaded\r\n");
    const QByteArray filler(200, 'x');
    QByteArrayList kept;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray line = "2001-06-" + QByteArray::number(10 + i % 20) + " line " +
                                QByteArray::number(i) + " " + filler;
        list.Add(line);
        if (i % 10 == 0) {
            kept += line;
            continue;
        }
        int index = -1;
        QVERIFY(list.Find(line, index));
        list.Delete(index);
    }
    QCOMPARE(list.Count(), 2 + int(kept.size()));
    QByteArray expected = "2001-01-01 loaded\r\n";
    std::sort(kept.begin(), kept.end(),
              [&list](const QByteArray& a, const QByteArray& b) { return list.Compare(a, b) < 0; });
    for (const QByteArray& line : kept)
        expected += line + "\r\n";
    expected += "2001-12-31 loaded\r\n";
    QCOMPARE(list.SaveToBytes(), expected);
    QCOMPARE(SavedFile(list), expected);
}

void TestStringList::failedLoadKeepsOldLines()
{
    QTemporaryDir dir;
    TStringList list;
    list.SetSorted(true);
    list.Add("2001-05-03 kept");
    for (const QString& name : {dir.filePath("missing.txt"), dir.path()}) {
        try {
            list.LoadFromFile(name);
            QFAIL("no error raised");
        } catch (const EFOpenError& error) {
            QCOMPARE(error.Message(), QStringLiteral("Cannot open file ") + name);
        }
        QCOMPARE(list.Count(), 1);
        QCOMPARE(list.Get(0), QByteArray("2001-05-03 kept"));
    }
}

void TestStringList::unsortedListKeepsOrderAndDuplicates()
{
    TStringList list;
    list.LoadFromBytes("b\na\nB\n");
    list.Insert(1, "c");
    QCOMPARE(list.SaveToBytes(), QByteArray("b\r\nc\r\na\r\nB\r\n"));
    list.SetSorted(true);
    QCOMPARE(list.SaveToBytes(), QByteArray("a\r\nb\r\nc\r\n"));
}

// Loaded lines point into the file's bytes; what the list hands out must stay valid after
// the list has loaded something else or is gone.
void TestStringList::linesOutliveTheirFileBuffer()
{
    QByteArray got;
    {
        TStringList list;
        list.SetSorted(true);
        list.LoadFromBytes(QByteArray("2001-05-03 first\r\n"));
        got = list.Get(0);
        list.LoadFromBytes(QByteArray("2001-05-04 other\r\n"));
        list.Add(got); // an owning copy goes back in
        QCOMPARE(list.Get(0), QByteArray("2001-05-03 first"));
    }
    QCOMPARE(got, QByteArray("2001-05-03 first"));
}

void TestStringList::newLinesFollowTheEncodingOfTheNonAsciiLines_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("encoding");
    const int cp = int(TTextEncoding::Windows1252), utf8 = int(TTextEncoding::Utf8);
    QTest::newRow("empty") << QByteArray() << utf8;
    QTest::newRow("ASCII") << QByteArray("2001-05-03 a\r\n") << utf8;
    QTest::newRow("UTF-8") << QByteArray("2001-05-03 caf\xc3\xa9\r\n") << utf8;
    QTest::newRow("Windows-1252") << QByteArray("a\r\n2001-05-03 caf\xe9\r\n") << cp;
    QTest::newRow("mixed") << QByteArray("2001-05-03 caf\xe9\r\n2001-05-04 Zo\xc3\xab\r\n") << utf8;
    QTest::newRow("byte-order mark, then Windows-1252") << QByteArray("\xef\xbb\xbf"
                                                                      "2001-05-03 caf\xe9\r\n")
                                                        << utf8;
    // What a NUL cut off plays no part.
    QTest::newRow("UTF-8 after a NUL") << QByteArray("2001-05-03 caf\xe9\r\n\0Zo\xc3\xab") << cp;
}

void TestStringList::newLinesFollowTheEncodingOfTheNonAsciiLines()
{
    QFETCH(QByteArray, data);
    QFETCH(int, encoding);
    TStringList list;
    list.SetSorted(true);
    list.LoadFromBytes(data);
    QCOMPARE(int(list.Encoding()), encoding);
}

void TestStringList::addingAUtf8LineEndsWindows1252Alone()
{
    TStringList list;
    list.SetSorted(true);
    list.LoadFromBytes("2001-05-03 caf\xe9\r\n");
    list.Add("2001-05-04 plain");
    list.Add("2001-05-05 \x80 5");
    QCOMPARE(list.Encoding(), TTextEncoding::Windows1252);
    list.Add("2001-05-06 \xe6\x97\xa5");
    QCOMPARE(list.Encoding(), TTextEncoding::Utf8);
    // Nothing else changed.
    QCOMPARE(list.SaveToBytes(), QByteArray("2001-05-03 caf\xe9\r\n2001-05-04 plain\r\n"
                                            "2001-05-05 \x80 5\r\n2001-05-06 \xe6\x97\xa5\r\n"));
}

void TestStringList::byteOrderMarkIsNoPartOfTheFirstLineAndIsKept()
{
    TStringList list;
    list.SetSorted(true);
    list.LoadFromBytes("\xef\xbb\xbf"
                       "2001-05-03 b\r\n2001-05-03 a\r\n");
    QVERIFY(list.HasByteOrderMark());
    QCOMPARE(list.Get(1), QByteArray("2001-05-03 b"));
    QCOMPARE(list.SaveToBytes(), QByteArray("\xef\xbb\xbf"
                                            "2001-05-03 a\r\n2001-05-03 b\r\n"));

    // Only at the very start; a later load without one writes none.
    list.LoadFromBytes("2001-05-03 a\r\n\xef\xbb\xbf"
                       "b\r\n");
    QVERIFY(!list.HasByteOrderMark());
    QCOMPARE(list.SaveToBytes(), QByteArray("2001-05-03 a\r\n\xef\xbb\xbf"
                                            "b\r\n"));
}

// Found by the fuzzer: a line that starts with the mark's bytes further down the file is
// sorted to the front; written bare, the next load would read its first bytes as the mark.
void TestStringList::aFirstLineStartingWithTheMarksBytesKeepsThem()
{
    TStringList list;
    list.SetSorted(true);
    list.LoadFromBytes("2001-05-03 a\r\n\xef\xbb\xbf"
                       "2001 b\r\n");
    QCOMPARE(list.Get(0), QByteArray("\xef\xbb\xbf"
                                     "2001 b"));
    const QByteArray saved = list.SaveToBytes();
    QCOMPARE(saved, QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
                               "2001 b\r\n2001-05-03 a\r\n"));

    TStringList again;
    again.SetSorted(true);
    again.LoadFromBytes(saved);
    QCOMPARE(again.Get(0), list.Get(0));
    QCOMPARE(again.SaveToBytes(), saved);

    QCOMPARE(SavedFile(list), saved);
}

void TestStringList::bytesAfterANulAreCounted()
{
    TStringList list;
    list.LoadFromBytes(QByteArray("a\r\nb\0c\r\nd", 10));
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.IgnoredBytes(), qsizetype(6));
    list.LoadFromBytes("a\r\nb\r\n");
    QCOMPARE(list.IgnoredBytes(), qsizetype(0));
}

void TestStringList::saveWritesCrLfAfterEveryLine()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    TStringList list;
    list.SetSorted(true);
    list.SaveToFile(name);
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray());
    file.close();
    list.LoadFromBytes("b\nA\r\n\n");
    list.SaveToFile(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\r\nA\r\nb\r\n"));
}

void TestStringList::saveWritesEveryLineWhereverItsBytesLie_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QByteArrayList>("added");
    QTest::addColumn<int>("deleted"); // index of a line deleted, or -1
    const QByteArray clean = "a\r\nb\r\nc\r\nd\r\n";
    QTest::newRow("as loaded") << clean << false << QByteArrayList{} << -1;
    QTest::newRow("a line deleted inside") << clean << true << QByteArrayList{} << 1;
    QTest::newRow("lines added inside and at both ends")
        << clean << true << QByteArrayList{"bb", "0", "z"} << -1;
    QTest::newRow("lone LF") << QByteArray("a\nb\nc\n") << false << QByteArrayList{} << -1;
    QTest::newRow("lone CR") << QByteArray("a\rb\rc") << false << QByteArrayList{} << -1;
    QTest::newRow("mixed ends") << QByteArray("a\r\nb\nc\r\nd\re\r\n") << false << QByteArrayList{}
                                << -1;
    QTest::newRow("last line without end")
        << QByteArray("a\r\nb\r\nc") << false << QByteArrayList{} << -1;
    QTest::newRow("empty lines") << QByteArray("\r\n\r\na\r\n\r\n") << false << QByteArrayList{}
                                 << -1;
    QTest::newRow("sorted from random order, then edited")
        << QByteArray("d\r\nb\r\nA\r\nc\r\na\r\n") << true << QByteArrayList{"ab"} << 2;
    QTest::newRow("bytes after a NUL")
        << QByteArray("a\r\nb\r\n\0c\r\n", 10) << false << QByteArrayList{} << -1;
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                   "b\r\na\r\n")
                                     << true << QByteArrayList{"c"} << -1;
}

// The save writes lines that lie one after the other in the loaded bytes in one piece; what
// it writes must be every line followed by CR LF all the same.
void TestStringList::saveWritesEveryLineWhereverItsBytesLie()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, sorted);
    QFETCH(QByteArrayList, added);
    QFETCH(int, deleted);
    TStringList list;
    list.SetSorted(sorted);
    list.LoadFromBytes(data);
    for (const QByteArray& line : added)
        list.Add(line);
    if (deleted >= 0)
        list.Delete(deleted);
    QByteArray expected = list.HasByteOrderMark() ? QByteArray("\xef\xbb\xbf") : QByteArray();
    for (int i = 0; i < list.Count(); ++i)
        expected += list.Get(i) + "\r\n";
    QCOMPARE(SavedFile(list), expected);
    QCOMPARE(list.SaveToBytes(), expected);
}

void TestStringList::savesAsLoadedOnlyWhileASaveWouldWriteTheSameBytes_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("same");
    QTest::newRow("sorted, CR LF") << QByteArray("a\r\nb\r\n") << true;
    QTest::newRow("zero bytes") << QByteArray() << true;
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                   "a\r\nb\r\n")
                                     << true;
    QTest::newRow("only an empty line") << QByteArray("\r\n") << true;
    QTest::newRow("out of order") << QByteArray("b\r\na\r\n") << false;
    QTest::newRow("repeated in other case") << QByteArray("a\r\nA\r\nb\r\n") << false;
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << false;
    QTest::newRow("lone CR then CR LF") << QByteArray("a\rb\r\n") << false;
    QTest::newRow("LF CR") << QByteArray("a\n\r") << false;
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\n") << false;
    QTest::newRow("last line without end") << QByteArray("a\r\nb") << false;
    QTest::newRow("bytes after a NUL") << QByteArray("a\r\n\0", 4) << false;
}

void TestStringList::savesAsLoadedOnlyWhileASaveWouldWriteTheSameBytes()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, same);
    TStringList list;
    list.SetSorted(true);
    list.LoadFromBytes(data);
    QCOMPARE(list.SavesAsLoaded(), same);
    QCOMPARE(list.SaveToBytes() == data, same);
    list.Add("c");
    QVERIFY(!list.SavesAsLoaded());
}

QTEST_APPLESS_MAIN(TestStringList)
#include "tst_stringlist.moc"
