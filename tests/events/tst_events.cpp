/*
 * Puts event lines into a store by a load, by adding them or by replacing a whole day, then checks
 * what comes back as day texts, as a day's kind or as saved bytes. Expected results are written
 * out in rows, read from fixture files, or worked out a second, slower way: a look at each line,
 * or the same change made line by line. The randomly built cases use fixed seeds, so a failure
 * comes back on the next run. Each test makes its own stores, and nothing is carried from one test
 * to the next.
 */
#include "Events.h"
#include "Exceptions.h"
#include "StrUtils.h"

#include <QFile>
#include <QPair>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <iterator>

namespace {

// Dates are built here from year, month and day, so that rows and checks stay short enough to read
// as tables.
TDateTime D(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

class TLines : public TStringList
{
public:
    // Takes C strings, which end at their first NUL. A line with a NUL inside has to be built as a
    // QByteArray with a length, as the rows with "Pas\0ted" do.
    TLines(std::initializer_list<const char*> lines)
    {
        for (const char* line : lines)
            Add(line);
    }
};

// Copies the lines out in list order, so comparing the result checks order and number as well as
// content.
QByteArrayList All(const TStringList& list)
{
    QByteArrayList lines;
    for (int i = 0; i < list.Count(); ++i)
        lines << list.Get(i);
    return lines;
}

// Gives the texts without their date prefix, in the order the store lists them. The list is made
// afresh for each call, so nothing from an earlier day can be left in it.
QByteArrayList Texts(const TEvents& events, TDateTime date)
{
    TStringList lines;
    events.GetEvents(lines, date);
    return All(lines);
}

// Notes every line the list hands to its hooks, as the tallies and the tracking see them.
class TRecordingEvents : public TEvents
{
public:
    QByteArrayList Added;
    QByteArrayList Removed;

protected:
    // The line is copied because a view owns no bytes. The call is then passed on to TEvents, so
    // that recording does not cut the base class off from its own hook; without that, the
    // EventKind comparisons would not test the real store.
    void LineAdded(QByteArrayView line) override
    {
        Added << line.toByteArray();
        TEvents::LineAdded(line);
    }
    // The copy keeps the bytes readable after the list has let go of the line. The base hook is
    // called here for the same reason as in LineAdded.
    void LineRemoved(QByteArrayView line) override
    {
        Removed << line.toByteArray();
        TEvents::LineRemoved(line);
    }
};

// What the hooks were told in the end: the lines added and not removed again, and the
// other way round, each sorted. A line removed and put back as it was is no change.
QPair<QByteArrayList, QByteArrayList> NetChange(const TRecordingEvents& events)
{
    // Works on copies, so the order in which the hooks were called stays in the recorder. Both
    // lists need the same sorting, because set_difference walks them side by side.
    QByteArrayList added = events.Added, removed = events.Removed;
    std::sort(added.begin(), added.end());
    std::sort(removed.begin(), removed.end());
    QByteArrayList onlyAdded, onlyRemoved;
    // Repeats are counted, not merged: with A, B, A added and A removed, the sorted lists A A B
    // and A leave A B as added and nothing as removed.
    std::set_difference(added.begin(), added.end(), removed.begin(), removed.end(),
                        std::back_inserter(onlyAdded));
    std::set_difference(removed.begin(), removed.end(), added.begin(), added.end(),
                        std::back_inserter(onlyRemoved));
    return {onlyAdded, onlyRemoved};
}

} // namespace

// QTest calls the private slots in turn, and a test with a companion ending in _data runs once for
// each of its rows. A new test therefore has to be declared here among the slots, or it is never
// run.
class TestEvents : public QObject
{
    Q_OBJECT

private slots:
    void classifiesLines_data();
    void classifiesLines();
    void matchesDates_data();
    void matchesDates();
    void addEventStoresTextAsTyped_data();
    void addEventStoresTextAsTyped();
    void nulInTypedTextCannotCutTheFile();
    void yearlyEventOnLeapDay();
    void dayWithBothKindsListsYearlyFirst();
    void caseDuplicatesKeepFirst();
    void dayReplacedAtOnceEndsAsOneByOne_data();
    void dayReplacedAtOnceEndsAsOneByOne();
    void emptyMemoRemovesDaysEvents();
    void handEditedLines();
    void singleEmptyLineFromFile();
    void fileLoadsAndSavesByteForByte_data();
    void fileLoadsAndSavesByteForByte();
    void failedSaveKeepsStoreAndFile();
    void eventKindAgreesWithScan();
    void dayQueriesAgreeWithAScan_data();
    void dayQueriesAgreeWithAScan();
    void mixedEncodingsKeepEveryLinesBytes();
    void byteOrderMarkLeavesTheFirstLineDated();
};

// The rows agree with one rule: take the first ten characters, trim them, and the line is yearly
// when exactly five are left. Neither the digits nor the place of the blanks is looked at.
void TestEvents::classifiesLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("yearly");
    QTest::newRow("yearly as written") << QByteArray("     05-03 *Birthday") << true;
    QTest::newRow("dated") << QByteArray("2001-05-03 Dentist") << false;
    QTest::newRow("yearly prefix alone") << QByteArray("     05-03") << true;
    QTest::newRow("tabs instead of blanks") << QByteArray("\t\t\t\t\t05-03 *x") << true;
    // The first ten characters are "05-03" and five blanks, which trim to five, so the date may
    // stand in front.
    QTest::newRow("not checked to be blanks") << QByteArray("05-03     x") << true;
    // Five characters of any kind are enough, even without a digit or a dash.
    QTest::newRow("five characters") << QByteArray("abcde") << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("word") << QByteArray("note to self") << false;
    // Six blanks and "5-03" make up the ten characters, and trimming leaves four, one too few.
    QTest::newRow("four after trim") << QByteArray("      5-03 *x") << false;
}

void TestEvents::classifiesLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, yearly);
    QCOMPARE(IsYearlyLine(line), yearly);
}

void TestEvents::matchesDates_data()
{
    QTest::addColumn<QByteArray>("line");
    // Rows stream a TDateTime into this column. QTest checks the type of each value against the
    // column, so this works only while TDateTime is a plain double.
    QTest::addColumn<double>("date");
    QTest::addColumn<bool>("match");
    QTest::newRow("dated on its date") << QByteArray("2001-05-03 Dentist") << D(2001, 5, 3) << true;
    QTest::newRow("dated other year") << QByteArray("2001-05-03 Dentist") << D(2002, 5, 3) << false;
    QTest::newRow("yearly any year") << QByteArray("     05-03 *B") << D(1, 5, 3) << true;
    QTest::newRow("yearly other day") << QByteArray("     05-03 *B") << D(2001, 5, 4) << false;
    QTest::newRow("date text alone") << QByteArray("2001-05-03") << D(2001, 5, 3) << true;
    QTest::newRow("date text and blank") << QByteArray("2001-05-03 ") << D(2001, 5, 3) << true;
    // Nine characters cannot hold a full date, so the line belongs to no day.
    QTest::newRow("shorter than 10") << QByteArray("2001-05-0") << D(2001, 5, 3) << false;
    // Trimming leaves five characters, but the line is eight long. A yearly date has to fill ten
    // characters with its padding before it can match a day.
    QTest::newRow("short yearly-looking") << QByteArray("   05-03") << D(2001, 5, 3) << false;
    // The year is compared as text with four digits, so 999 matches "0999" and, as the next row
    // shows, not "999".
    QTest::newRow("year below 1000") << QByteArray("0999-05-03 x") << D(999, 5, 3) << true;
    QTest::newRow("year without zeros") << QByteArray("999-05-03 x") << D(999, 5, 3) << false;
    // The comparison ends after ten characters, so text may follow the date without a blank.
    QTest::newRow("text plays no part") << QByteArray("2001-05-03X") << D(2001, 5, 3) << true;
    // A tab and four blanks make the five characters in front of the date. Any mix of padding will
    // do, not just the five blanks the store itself writes.
    QTest::newRow("tab-started yearly") << QByteArray("\t    05-03 *x") << D(2020, 5, 3) << true;
    QTest::newRow("word") << QByteArray("note to self") << D(2001, 5, 3) << false;
    QTest::newRow("first day") << QByteArray("0001-01-01 x") << D(1, 1, 1) << true;
    QTest::newRow("last day") << QByteArray("     12-31 *x") << D(9999, 12, 31) << true;
}

// Asks the question twice, once of the line alone and once of a store that holds just that line,
// so the kind kept for a day has to agree with the direct comparison.
void TestEvents::matchesDates()
{
    QFETCH(QByteArray, line);
    QFETCH(double, date);
    QFETCH(bool, match);
    TEvents events;
    QCOMPARE(events.EventOnDate(line, date), match);
    events.Add(line);
    // The kind is 0 for a day without events, 1 for dated ones and 2 as soon as a yearly one falls
    // on the day.
    QCOMPARE(events.EventKind(date), match ? (IsYearlyLine(line) ? 2u : 1u) : 0u);
}

// The first character of the text picks the form: a star gives a yearly line with five blanks for
// the year, anything else a dated line.
void TestEvents::addEventStoresTextAsTyped_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("stored");
    QTest::newRow("dated") << QByteArray("Dentist") << QByteArrayList{"2001-05-03 Dentist"};
    QTest::newRow("yearly") << QByteArray("*Birthday") << QByteArrayList{"     05-03 *Birthday"};
    QTest::newRow("lone star") << QByteArray("*") << QByteArrayList{"     05-03 *"};
    // One blank separates date and text, so with the two typed blanks three stand in the stored
    // line.
    QTest::newRow("blanks kept") << QByteArray("  two  ") << QByteArrayList{"2001-05-03   two  "};
    // The star is the second character here, so it is ordinary text and the event stays on its one
    // date.
    QTest::newRow("blank then star is dated")
        << QByteArray(" *x") << QByteArrayList{"2001-05-03  *x"};
    QTest::newRow("empty") << QByteArray() << QByteArrayList{};
    QTest::newRow("blanks and tabs") << QByteArray(" \t ") << QByteArrayList{};
    // The byte A0 is a no-break space in Windows-1252. It is not among the characters trimmed
    // away, so the text does not count as blank.
    QTest::newRow("no-break space is text")
        << QByteArray("\xa0") << QByteArrayList{"2001-05-03 \xa0"};
}

void TestEvents::addEventStoresTextAsTyped()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, stored);
    TEvents events;
    // The text must come back exactly as it was typed, blanks included. The rows that store
    // nothing are left out of that last check, since there is no text to read back.
    events.AddEvent(text, D(2001, 5, 3));
    QCOMPARE(All(events), stored);
    if (!stored.isEmpty())
        QCOMPARE(Texts(events, D(2001, 5, 3)), QByteArrayList{text});
}

// A NUL ends the data when the file is read back: pasted into the memo and stored as
// typed, it would drop every later line at the next start.
void TestEvents::nulInTypedTextCannotCutTheFile()
{
    TEvents events;
    // This line sorts after the pasted one, so it is the one that would vanish if a NUL reached
    // the saved bytes.
    events.AddEvent("Later", D(2001, 5, 4));
    // The length 8 takes in the literal's closing NUL as well, so the text has one NUL in the
    // middle and one at its end. Both have to go, leaving "Pasted".
    events.AddEvent(QByteArray("Pas\0ted", 8), D(2001, 5, 3));
    // Without its NUL this text is empty, and an empty text stores no line.
    events.AddEvent(QByteArray("\0", 1), D(2001, 5, 3));
    TEvents reloaded;
    reloaded.LoadFromBytes(events.SaveToBytes());
    QCOMPARE(All(reloaded), (QByteArrayList{"2001-05-03 Pasted", "2001-05-04 Later"}));
}

void TestEvents::yearlyEventOnLeapDay()
{
    TEvents events;
    events.SetEvents(TLines{"*Leap"}, D(2000, 2, 29));
    QCOMPARE(All(events), QByteArrayList{"     02-29 *Leap"});
    QCOMPARE(events.EventKind(D(2004, 2, 29)), 2u);
    // 2400 can be divided by 400, so it has a 29 February although it is a century year.
    QCOMPARE(Texts(events, D(2400, 2, 29)), QByteArrayList{"*Leap"});
    // The days around it are tried in a common year and in a leap year: the event must not slide
    // to 28 February or 1 March where the 29th is missing.
    for (TDateTime date : {D(2001, 2, 28), D(2001, 3, 1), D(2000, 2, 28), D(2000, 3, 1)}) {
        QCOMPARE(events.EventKind(date), 0u);
        QVERIFY(Texts(events, date).isEmpty());
    }
}

void TestEvents::dayWithBothKindsListsYearlyFirst()
{
    TEvents events;
    events.SetEvents(TLines{"zebra", "*Birthday", "Apple", "*anniversary"}, D(2001, 5, 3));
    QCOMPARE(events.EventKind(D(2001, 5, 3)), 2u);
    QCOMPARE(events.EventKind(D(2002, 5, 3)), 2u);
    // Yearly lines start with blanks, which sort before the digits of a dated line. Letter case is
    // ignored within each kind, or "*Birthday" would come before "*anniversary".
    QCOMPARE(Texts(events, D(2001, 5, 3)),
             (QByteArrayList{"*anniversary", "*Birthday", "Apple", "zebra"}));
    // Replacing the day on another year drops the yearly event for every year.
    events.SetEvents(TLines{"*Birthday"}, D(2002, 5, 3));
    // The dated lines of 2001 stay because the day replaced was in 2002. "*anniversary" is gone
    // here too, since the new memo did not repeat it.
    QCOMPARE(Texts(events, D(2001, 5, 3)), (QByteArrayList{"*Birthday", "Apple", "zebra"}));
    QCOMPARE(events.SaveToBytes(), QByteArray("     05-03 *Birthday\r\n2001-05-03 Apple\r\n"
                                              "2001-05-03 zebra\r\n"));
}

void TestEvents::caseDuplicatesKeepFirst()
{
    TEvents events;
    // "Meeting" is kept and the two repeats after it are dropped. "MEETING " ends in a blank, so
    // it is a different text and stays.
    events.SetEvents(TLines{"Meeting", "meeting", "Meeting", "MEETING "}, D(2001, 5, 3));
    QCOMPARE(Texts(events, D(2001, 5, 3)), (QByteArrayList{"Meeting", "MEETING "}));
    events.SetEvents(TLines{"dentist", "Dentist"}, D(2001, 5, 4));
    QCOMPARE(Texts(events, D(2001, 5, 4)), QByteArrayList{"dentist"});
}

void TestEvents::dayReplacedAtOnceEndsAsOneByOne_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QByteArrayList>("memo");
    // The day's lines stand between those of the days before and after, so a replacement that
    // takes one line too many or too few shows in the result.
    const QByteArray file = "     05-03 *Birthday\r\n2001-05-02 Before\r\n2001-05-03 Dentist\r\n"
                            "2001-05-03 Meeting\r\n2001-05-04 After\r\nnote to self\r\n";
    // Kept are "*b", "meeting", "Meeting " with its blank and "Zoo"; the other three repeat an
    // earlier memo line in another letter case.
    QTest::newRow("equal lines in other letter case, first kept")
        << file << true << true
        << QByteArrayList{"meeting", "Zoo", "MEETING", "zoo", "Meeting ", "*b", "*B"};
    // Just "New" goes in: the first three match lines of the file when case is ignored, and "new"
    // repeats the line before it.
    QTest::newRow("lines already in the store are not added again")
        << file << true << false << QByteArrayList{"meeting", "*BIRTHDAY", "dentist", "New", "new"};
    QTest::newRow("yearly and dated mixed, blank and NUL lines")
        << file << true << true
        << QByteArrayList{"",
                          "*Yearly",
                          "  ",
                          "Dated",
                          "\t",
                          " *dated after all",
                          QByteArray("Pas\0ted", 8),
                          QByteArray("\0", 1),
                          "*"};
    QTest::newRow("memo unchanged")
        << file << true << true << QByteArrayList{"*Birthday", "Dentist", "Meeting"};
    QTest::newRow("empty memo") << file << true << true << QByteArrayList{};
    QTest::newRow("into an empty store")
        << QByteArray() << true << true << QByteArrayList{"b", "a", "*c", "A"};
    // The control byte puts one new line before the day's other dated lines and the byte 7F puts
    // the other after them, the two ends of the run.
    QTest::newRow("first and last places")
        << file << true << false << QByteArrayList{"\x01 first", "\x7f last"};
    // The UTF-8 line changes the encoding of the whole store in the middle of the memo, while the
    // last two lines still have to be recognised as equal in Windows-1252.
    QTest::newRow("a UTF-8 line into a Windows-1252 store")
        << QByteArray("2001-05-04 caf\xe9\r\n") << true << true
        << QByteArrayList{"f\xc3\xaate", "caf\xe9", "CAF\xc9"};
    // Day lines that sort away from the rest of their kind: a yearly date after a tab or
    // control bytes, a bare date, a date run on into its text; look-alikes of the days around.
    const QByteArray apart = "  \t  05-03 tab\r\n\x01\x01\x01\x01\x01"
                             "05-03 controls\r\n"
                             "     05-02 *before\r\n     05-03 *Birthday\r\n"
                             "     05-04 *after\r\n2001-05-02 z\r\n2001-05-03\r\n"
                             "2001-05-03 Dentist\r\n2001-05-03\tTabbed\r\n2001-05-03x\r\n"
                             "2001-05-04\r\n2002-05-03 other year\r\n";
    // The day's lines do not lie side by side in the sorted list here, so removing one unbroken
    // run of them would leave some behind.
    QTest::newRow("day lines sorted apart, replaced")
        << apart << true << true << QByteArrayList{"Dentist", "*New"};
    QTest::newRow("day lines sorted apart, some kept")
        << apart << true << true << QByteArrayList{"*Birthday", "Dentist", "Tabbed", "*tab"};
    QTest::newRow("unsorted list keeps adding in memo order")
        << file << false << true << QByteArrayList{"zebra", "Apple", "apple", "Dentist"};

    // A larger day among many lines, with repeats in other letter case inside the memo and
    // against the store.
    QRandomGenerator random(11);
    // With 40 numbers for each of ten words there are 400 texts, so 300 memo lines and 2000 file
    // lines are certain to meet in many places.
    const QByteArrayList words = {"call",    "Call",  "meeting", "Meeting", "*yearly",
                                  "*Yearly", "train", "  lead",  "lunch",   "x"};
    auto text = [&] {
        return words[random.bounded(int(words.size()))] + ' ' +
               QByteArray::number(random.bounded(40));
    };
    QByteArray big;
    for (int i = 0; i < 2000; ++i) {
        // Days run from 1 to 5 May, with the replaced one in the middle. For a text with a star,
        // the first five characters, "2001-", are then overwritten with blanks, which makes the
        // line a yearly one.
        const TDateTime date = EncodeDate(2001, 5, 1) + random.bounded(5);
        QByteArray line = DateText(date) + ' ' + text();
        if (line.contains('*'))
            line.replace(0, 5, "     ");
        big += line + "\r\n";
    }
    QByteArrayList memo;
    for (int i = 0; i < 300; ++i)
        memo << text();
    QTest::newRow("hundreds of lines, replaced") << big << true << true << memo;
    QTest::newRow("hundreds of lines, added") << big << true << false << memo;
}

// The day's lines go in all at once; the list, its bytes, its encoding, and what the tallies
// and the tracking of changes were told must end as adding them one at a time leaves them
// (a day left as it was may skip the hooks altogether).
void TestEvents::dayReplacedAtOnceEndsAsOneByOne()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, sorted);
    QFETCH(bool, replace);
    QFETCH(QByteArrayList, memo);
    const TDateTime date = D(2001, 5, 3);
    TStringList memoLines;
    for (const QByteArray& line : memo)
        memoLines.Add(line);

    // Both stores start from the same bytes. One takes the memo in a single call, the other goes
    // the slow way whose result counts as right.
    TRecordingEvents atOnce, oneByOne;
    for (TRecordingEvents* events : {&atOnce, &oneByOne}) {
        events->LoadFromBytes(file);
        events->SetSorted(sorted);
        // Forgets what the load and the change of sorting may have told the hooks, so that just
        // the memo's effect is compared.
        events->Added.clear();
        events->Removed.clear();
    }
    if (replace)
        atOnce.SetEvents(memoLines, date);
    else
        atOnce.AddEvents(memoLines, date);
    // Replacing means deleting the day first and then adding; in the rows that just add, this step
    // is skipped for both stores.
    if (replace)
        oneByOne.DeleteEvents(date);
    for (const QByteArray& line : memo)
        oneByOne.AddEvent(line, date);

    QCOMPARE(All(atOnce), All(oneByOne));
    QCOMPARE(atOnce.SaveToBytes(), oneByOne.SaveToBytes());
    QCOMPARE(atOnce.Encoding(), oneByOne.Encoding());
    // The raw records may differ, since the slow way removes and puts back lines that the single
    // call can leave alone. What remains after cancelling those pairs must be equal.
    QCOMPARE(NetChange(atOnce), NetChange(oneByOne));
    // Besides the day and the next one, this asks for the same day in 2009, which none but yearly
    // lines can reach.
    for (TDateTime day : {date, date + 1, D(2009, 5, 3)})
        QCOMPARE(atOnce.EventKind(day), oneByOne.EventKind(day));
}

void TestEvents::emptyMemoRemovesDaysEvents()
{
    TEvents events;
    events.SetEvents(TLines{"*Birthday", "Dentist"}, D(2001, 5, 3));
    events.SetEvents(TLines{"Other day"}, D(2001, 5, 4));
    // Blank texts are not stored, so a memo of nothing but blank lines clears the day, its yearly
    // event included.
    events.SetEvents(TLines{"", "  ", "\t"}, D(2001, 5, 3));
    QCOMPARE(events.EventKind(D(2001, 5, 3)), 0u);
    QCOMPARE(events.EventKind(D(2005, 5, 3)), 0u);
    QCOMPARE(All(events), QByteArrayList{"2001-05-04 Other day"});
}

void TestEvents::handEditedLines()
{
    TEvents events;
    // One line ends right after its date and one after the blank that follows. Both are events
    // with an empty text, while the two lines without a date belong to no day.
    events.LoadFromBytes("2001-05-03\r\nnote to self\r\nshort\r\n2001-05-04 \r\n");
    QCOMPARE(events.EventKind(D(2001, 5, 3)), 1u);
    QCOMPARE(Texts(events, D(2001, 5, 3)), QByteArrayList{""});
    QCOMPARE(Texts(events, D(2001, 5, 4)), QByteArrayList{""});
    // The memo shows an empty line; left unchanged, it is not stored again.
    events.SetEvents(TLines{""}, D(2001, 5, 3));
    QCOMPARE(events.EventKind(D(2001, 5, 3)), 0u);
    QCOMPARE(events.SaveToBytes(), QByteArray("2001-05-04 \r\nnote to self\r\nshort\r\n"));
}

void TestEvents::singleEmptyLineFromFile()
{
    TEvents events;
    // After the first line come three empty ones, two ended by CR LF and one by LF alone. They are
    // equal, so one stays, and it sorts to the front.
    events.LoadFromBytes("2001-05-03 a\r\n\r\n\n\r\n");
    QCOMPARE(events.SaveToBytes(), QByteArray("\r\n2001-05-03 a\r\n"));
}

void TestEvents::fileLoadsAndSavesByteForByte_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("mixed order, ends, case, empty and hand-edited lines") << "mixed";
    QTest::newRow("stops at NUL") << "nul";
    QTest::newRow("UTF-8 and Windows-1252 lines mixed") << "mixed-encodings";
    QTest::newRow("byte-order mark kept, first line sorted as dated") << "bom";
    QTest::newRow("Windows-1252 bytes unchanged") << "cp1252";
    QTest::newRow("UTF-8, accents count") << "utf8";
    QTest::newRow("zero bytes") << "empty";
}

void TestEvents::fileLoadsAndSavesByteForByte()
{
    QFETCH(QString, fixture);
    const QString data = QStringLiteral(DAYLEAF_TEST_DATA "/events/");
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    QVERIFY(QFile::copy(data + fixture + ".txt", name));
    // A copy takes over the permissions of its source, so one made from a read-only fixture could
    // not be saved to.
    QVERIFY(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    TEvents events;
    events.LoadFromFile(name);
    events.SaveToFile(name);
    // What a save has to produce is kept beside the input as a file ending in ".saved", because
    // loading sorts the lines and drops repeats.
    QFile saved(name), expected(data + fixture + ".saved");
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), expected.readAll());
}

void TestEvents::failedSaveKeepsStoreAndFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Events.txt");
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("2001-05-03 old\r\n");
    file.close();
    QVERIFY(QFile::setPermissions(name, QFileDevice::ReadOwner));
    TEvents events;
    events.LoadFromFile(name);
    // Gives the save something to write, and a text by which store and file can be told apart
    // afterwards.
    events.SetEvents(TLines{"new"}, D(2001, 5, 3));
    try {
        events.SaveToFile(name);
        QFAIL("no error raised");
    } catch (const EFCreateError& error) {
        QCOMPARE(error.Message(), "Cannot create file " + name);
    }
    // The edit is still in memory after the error, so it could be saved again later, and the file
    // still has its old line.
    QCOMPARE(Texts(events, D(2001, 5, 3)), QByteArrayList{"new"});
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("2001-05-03 old\r\n"));
}

// The index behind EventKind must give the scan's answer whatever lines the store holds,
// hand-edited and control-started ones included, through adds, deletes and loads.
void TestEvents::dayQueriesAgreeWithAScan_data()
{
    QTest::addColumn<QByteArrayList>("prefixes");
    QTest::addColumn<QByteArray>("text");
    const QByteArrayList written = {"2001-05-03",  "2001-05-04", "     05-03", "     05-04",
                                    "2000-02-29",  "     02-29", "0001-01-01", "     01-01",
                                    "2001-05-03x", "x",          "",           "2001-05-0"};
    // Printable ASCII, yearly lines as the store writes them: a day is found by halves.
    QTest::newRow("as the store writes them") << written << QByteArray("Dentist");
    // Otherwise every line is looked at.
    QTest::newRow("a yearly line led by a tab")
        << (QByteArrayList(written) << "\t    05-03") << QByteArray("Dentist");
    QTest::newRow("a line of another script") << written << QByteArray("Zahnarzt \xc3\xa4");
}

// Whichever way the store finds a date's lines, they are the ones a look at every line
// finds, in store order; and replacing a day leaves the others as they were.
void TestEvents::dayQueriesAgreeWithAScan()
{
    QFETCH(QByteArrayList, prefixes);
    QFETCH(QByteArray, text);
    const QList<TDateTime> dates = {D(2001, 5, 3),  D(2001, 5, 4), D(2002, 5, 3),
                                    D(2000, 2, 29), D(1, 1, 1),    D(2001, 1, 1)};
    // The slow answer to compare with: it tests each line by itself and relies on no order or
    // index.
    const auto scan = [](const TEvents& events, TDateTime date) {
        QByteArrayList texts;
        for (int i = 0; i < events.Count(); ++i) {
            if (events.EventOnDate(events.Get(i), date))
                texts << EventText(events.Get(i)).toByteArray();
        }
        return texts;
    };
    // Folds a date to month and day, 3 May to 503, since that much is what yearly lines share
    // across years.
    const auto monthDay = [](TDateTime date) {
        std::uint16_t y = 0, m = 0, d = 0;
        DecodeDate(date, y, m, d);
        return m * 100 + d;
    };
    QRandomGenerator random(9);
    QByteArray file;
    for (int i = 0; i < 400; ++i) {
        file += prefixes[random.bounded(int(prefixes.size()))] + (random.bounded(2) ? " *" : " ") +
                (i % 3 ? QByteArray("Call ") : text) + QByteArray::number(i % 11) + "\r\n";
    }
    TEvents events;
    events.LoadFromBytes(file);
    for (int round = 0; round < 60; ++round) {
        for (TDateTime date : dates)
            QCOMPARE(Texts(events, date), scan(events, date));
        // Replace one day with a few lines of its own and of a neighbour's form.
        const TDateTime date = dates[random.bounded(int(dates.size()))];
        TStringList memo;
        for (int n = random.bounded(4); n > 0; --n)
            memo.Add((random.bounded(3) ? QByteArray("Call ") : "*" + text) +
                     QByteArray::number(random.bounded(5)));
        // Taken before the replacement and by the scan, so the later comparison does not lean on
        // the query under test.
        QHash<TDateTime, QByteArrayList> others;
        for (TDateTime other : dates) {
            if (other != date)
                others[other] = scan(events, other);
        }
        events.SetEvents(memo, date);
        QByteArrayList typed = All(memo), stored = scan(events, date);
        std::sort(typed.begin(), typed.end());
        // Repeated memo lines are stored once. Comparing exact bytes is enough, because no two
        // texts drawn here differ in letter case alone.
        typed.erase(std::unique(typed.begin(), typed.end()), typed.end());
        std::sort(stored.begin(), stored.end());
        QCOMPARE(stored, typed);
        for (TDateTime other : dates) {
            // Replacing 3 May 2001 also replaces the yearly lines that 3 May 2002 shows, so days
            // with the same month and day may rightly change and are left out.
            if (monthDay(other) != monthDay(date))
                QCOMPARE(scan(events, other), others[other]);
        }
    }
}

void TestEvents::eventKindAgreesWithScan()
{
    // The control bytes and "05-03" are separate literals because a hex escape takes in all hex
    // digits that follow it. The prefixes for 30 February look like dates but name no real day.
    const QByteArrayList prefixes = {"2001-05-03",
                                     "2001-05-04",
                                     "     05-03",
                                     "     05-04",
                                     "\t    05-03",
                                     "\x01\x02\x03\x04\x05"
                                     "05-03",
                                     "    05-03",
                                     "2001-02-30",
                                     "     02-30",
                                     "2000-02-29",
                                     "     02-29",
                                     "0001-01-01",
                                     "     01-01",
                                     "x",
                                     "",
                                     "2001-05-03x"};
    const QList<TDateTime> dates = {D(2001, 5, 3),  D(2001, 5, 4), D(2002, 5, 3), D(2000, 2, 29),
                                    D(2004, 2, 29), D(1, 1, 1),    D(2001, 1, 1)};
    QRandomGenerator random(5);
    TEvents events;
    auto check = [&](const char* step) {
        for (TDateTime date : dates) {
            // The first match decides. The yearly prefixes start with a blank or a control byte
            // and sort before the digits, so a yearly line is met before a dated one.
            unsigned scan = 0;
            for (int i = 0; i < events.Count() && scan == 0; ++i) {
                if (events.EventOnDate(events.Get(i), date))
                    scan = IsYearlyLine(events.Get(i)) ? 2 : 1;
            }
            // QFAIL returns from the lambda alone, so the test goes on after a mismatch, and the
            // message has to name the step that caused it.
            if (events.EventKind(date) != scan)
                QFAIL(qPrintable(QStringLiteral("%1: %2 gives %3, the scan %4")
                                     .arg(step, QString::fromLatin1(DateText(date)))
                                     .arg(events.EventKind(date))
                                     .arg(scan)));
        }
    };
    for (int round = 0; round < 300; ++round) {
        // The number repeats after seven rounds, so some of the lines added are already in the
        // store.
        const QByteArray line = prefixes[random.bounded(int(prefixes.size()))] +
                                (random.bounded(2) ? " *" : " ") + QByteArray::number(round % 7);
        events.Add(line);
        check("add");
        if (round % 5 == 0 && events.Count() > 0) {
            events.Delete(random.bounded(events.Count()));
            check("delete");
        }
        if (round % 17 == 0) {
            events.SetEvents(TLines{"*again", "again"}, dates[random.bounded(int(dates.size()))]);
            check("set");
        }
    }
    events.LoadFromBytes(events.SaveToBytes());
    check("load");
    // Lines added and deleted after a load, before any question: counted with the rest.
    events.LoadFromBytes(events.SaveToBytes());
    for (int round = 0; round < 40; ++round) {
        // The line just added, or its equal already there, keeps the store from being empty, so
        // the delete below has something to choose from.
        events.Add(prefixes[random.bounded(int(prefixes.size()))] + " late " +
                   QByteArray::number(round % 5));
        if (round % 3 == 0)
            events.Delete(random.bounded(events.Count()));
    }
    check("changed after a load");
    // Goes down to an empty store, so a count that is not taken back properly shows as a day that
    // keeps its kind.
    while (events.Count() > 0) {
        events.Delete(random.bounded(events.Count()));
        check("delete after the count");
    }
}

// A hand-kept file may mix Windows-1252 and UTF-8 lines: each keeps its bytes, and letter
// case makes duplicates only among lines of one encoding.
void TestEvents::mixedEncodingsKeepEveryLinesBytes()
{
    TEvents events;
    events.LoadFromBytes("2001-05-03 caf\xe9\r\n     05-03 *f\xc3\xaate\r\n");
    QCOMPARE(events.Encoding(), TTextEncoding::Utf8);
    QCOMPARE(Texts(events, D(2001, 5, 3)), (QByteArrayList{"*f\xc3\xaate", "caf\xe9"}));
    QCOMPARE(events.EventKind(D(2009, 5, 3)), 2u);
    // Two pairs differ in letter case, one in each encoding, and each pair keeps its first line.
    // The same word in the two encodings is not a repeat, so three of the five lines remain.
    events.SetEvents(TLines{"caf\xe9", "CAF\xc9", "caf\xc3\xa9", "CAF\xc3\x89", "\xc5\xbc"},
                     D(2001, 5, 4));
    QCOMPARE(Texts(events, D(2001, 5, 4)), (QByteArrayList{"caf\xc3\xa9", "caf\xe9", "\xc5\xbc"}));
    QCOMPARE(Texts(events, D(2001, 5, 3)), (QByteArrayList{"*f\xc3\xaate", "caf\xe9"}));
}

void TestEvents::byteOrderMarkLeavesTheFirstLineDated()
{
    TEvents events;
    // The mark is a literal of its own, or the digits of the year would be read as part of its
    // last hex escape.
    events.LoadFromBytes("\xef\xbb\xbf"
                         "2026-12-02 First\r\n2026-12-03 Second\r\n");
    QCOMPARE(Texts(events, D(2026, 12, 2)), QByteArrayList{"First"});
    QCOMPARE(events.EventKind(D(2026, 12, 2)), 1u);
    events.SetEvents(TLines{"Changed"}, D(2026, 12, 2));
    // The mark stays at the very front and belongs to no line, so replacing the first line does
    // not remove it.
    QCOMPARE(events.SaveToBytes(), QByteArray("\xef\xbb\xbf"
                                              "2026-12-02 Changed\r\n2026-12-03 Second\r\n"));
}

// These tests need no event loop, so main makes no application object. The moc output is included
// below because the class with Q_OBJECT stands in this source file.
QTEST_APPLESS_MAIN(TestEvents)
#include "tst_events.moc"
