/*
 * Checks the sign of TCollation::Compare against tables of line pairs, against CompareIcu on
 * random ASCII lines, and against itself over a sorted list of mixed scripts. Qt Test calls
 * initTestCase first; it stores the user's collation in FColl, which the comparing tests then
 * share. The contraction and locale name tests build a TCollation from a name of their own
 * instead, so their expected values do not depend on LC_ALL. A slot ending in _data fills the
 * table for its namesake, which runs once per row and fetches the columns by name.
 */
#include "Collation.h"

#include <QRandomGenerator>
#include <QTest>

// Runs once per locale (LC_ALL set by the test registration): the order of the sorted line
// list must keep its three properties in every one of them.
class TestCollation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lineStartingWithBlankOrControlPrecedesDigits_data();
    void lineStartingWithBlankOrControlPrecedesDigits();
    void prefixDecidesBeforeText_data();
    void prefixDecidesBeforeText();
    void onlyLetterCaseMakesLinesEqual_data();
    void onlyLetterCaseMakesLinesEqual();
    void asciiFastPathAgreesWithIcu();
    void quickContractionTestNeverClaimsMoreThanIcuList_data();
    void quickContractionTestNeverClaimsMoreThanIcuList();
    void orderIsTransitiveAcrossScripts();
    void localeNameComesFromPosixName_data();
    void localeNameComesFromPosixName();

private:
    // Not owned: points at the object TCollation::User() returns by reference. It is null until
    // initTestCase has run, so code that runs earlier must not use it.
    const TCollation* FColl = nullptr;
};

namespace {

// Reduces a comparison result to -1, 0 or 1, so that only its direction is tested: -5 and -1 both
// give -1. Without it, checks against a literal or a negated result would also depend on the
// magnitude.
int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

void TestCollation::initTestCase()
{
    FColl = &TCollation::User();
    qInfo() << "LC_ALL" << qgetenv("LC_ALL") << "ICU locale" << FColl->LocaleName()
            << "ASCII fast path" << FColl->HasAsciiFastPath();
}

void TestCollation::lineStartingWithBlankOrControlPrecedesDigits_data()
{
    QTest::addColumn<QByteArray>("early");
    QTest::addColumn<QByteArray>("late");
    const QByteArray digits[] = {"0", "0001-01-01", "0001-01-01 a", "2001-05-03 Dentist", "9"};
    QList<QByteArray> starts;
    // NUL is left out and 0x20 included, which gives 32 starts. The last of them is a line with
    // six blanks before its date.
    for (char c = 1; c <= 0x20; ++c)
        starts << QByteArray(1, c) + "     05-03 *x";
    // The control bytes and "05-03" are separate literals because a hex escape takes in all hex
    // digits that follow it; joined, the 0 and 5 would become part of the last \x01.
    starts << QByteArray("     05-03 *Birthday") << QByteArray(" ") << QByteArray(" 9")
           << QByteArray("\x01\x01\x01\x01\x01"
                         "05-03 *x")
           << QByteArray("\t    05-03 *x");
    // 37 starts against 5 digit lines make 185 rows. Percent encoding keeps the control bytes
    // readable in the row names, a tab showing as %09.
    for (const QByteArray& early : starts) {
        for (const QByteArray& late : digits) {
            QTest::addRow("%s < %s", early.toPercentEncoding().constData(), late.constData())
                << early << late;
        }
    }
}

void TestCollation::lineStartingWithBlankOrControlPrecedesDigits()
{
    QFETCH(QByteArray, early);
    QFETCH(QByteArray, late);
    // The bytes of both columns are pure ASCII, which means the same in both encodings, so one
    // expected result serves for both.
    for (TTextEncoding enc : {TTextEncoding::Utf8, TTextEncoding::Windows1252}) {
        QCOMPARE(Sign(FColl->Compare(early, late, enc)), -1);
        // The swapped call catches a comparison that answers "less" whichever line comes first.
        QCOMPARE(Sign(FColl->Compare(late, early, enc)), 1);
    }
}

void TestCollation::prefixDecidesBeforeText_data()
{
    QTest::addColumn<QByteArray>("early");
    QTest::addColumn<QByteArray>("late");
    // In most rows the text after the date would sort the other way round: zzz comes after aaa,
    // but day 03 must win over day 04 before the text is looked at.
    QTest::newRow("dated by day") << QByteArray("2001-05-03 zzz") << QByteArray("2001-05-04 aaa");
    QTest::newRow("dated by month") << QByteArray("2001-04-30 z") << QByteArray("2001-05-01 A");
    // The zero padding is what makes 0999 come before 1000 when digits are compared from the left;
    // unpadded, 999 would come after it.
    QTest::newRow("dated by year, leading zeros")
        << QByteArray("0999-12-31 z") << QByteArray("1000-01-01 a");
    QTest::newRow("dated, text with hyphen")
        << QByteArray("2001-05-03 -z") << QByteArray("2001-05-04 '");
    // The literal is split before "a" because a is a hex digit and would otherwise extend the \x01
    // escape.
    QTest::newRow("dated, text with tab and control") << QByteArray("2001-05-03 \tz")
                                                      << QByteArray("2001-05-04 \x01"
                                                                    "a");
    QTest::newRow("dated, accented text")
        << QByteArray("2001-05-03 \xc3\xa9t\xc3\xa9") << QByteArray("2001-05-04 a");
    // The bytes cc 81 are U+0301, a combining acute that attaches to the blank ending the prefix.
    // Day 03 must still come before day 04 although that blank now carries an accent.
    QTest::newRow("dated, combining mark after blank")
        << QByteArray("2001-05-03 \xcc\x81z") << QByteArray("2001-05-04 a");
    QTest::newRow("dated, same prefix by text")
        << QByteArray("2001-05-03 Dentist") << QByteArray("2001-05-03 meeting");
    // A line that is the beginning of another comes first, even when the only thing added is a
    // blank.
    QTest::newRow("date text alone first") << QByteArray("2001-05-03") << QByteArray("2001-05-03 ");
    QTest::newRow("date and blank before text")
        << QByteArray("2001-05-03 ") << QByteArray("2001-05-03 a");
    QTest::newRow("yearly by day") << QByteArray("     05-03 *zz") << QByteArray("     05-04 *a");
    QTest::newRow("yearly by month") << QByteArray("     04-30 *z") << QByteArray("     05-01 *");
    QTest::newRow("yearly same day by text")
        << QByteArray("     05-03 *Birthday") << QByteArray("     05-03 *dinner");
    // The five leading blanks stand where a dated line has its year, so even 31 December of the
    // yearly kind comes before the first day of year 1.
    QTest::newRow("yearly before dated")
        << QByteArray("     12-31 *z") << QByteArray("0001-01-01 a");
    // Taken alone, the text "9" would come after a blank; the day in the prefix has to settle the
    // order before that.
    QTest::newRow("text that looks like digits")
        << QByteArray("2001-05-03 9") << QByteArray("2001-05-04  ");
}

void TestCollation::prefixDecidesBeforeText()
{
    QFETCH(QByteArray, early);
    QFETCH(QByteArray, late);
    QCOMPARE(Sign(FColl->Compare(early, late, TTextEncoding::Utf8)), -1);
    QCOMPARE(Sign(FColl->Compare(late, early, TTextEncoding::Utf8)), 1);
}

void TestCollation::onlyLetterCaseMakesLinesEqual_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("equal");
    // The encoding travels through the table as an int and is cast back to TTextEncoding in the
    // test.
    const int utf8 = int(TTextEncoding::Utf8), cp = int(TTextEncoding::Windows1252);
    QTest::newRow("ASCII case") << QByteArray("2001-05-03 Dance party")
                                << QByteArray("2001-05-03 DANCE PARTY") << utf8 << true;
    // c3 a9 and c3 89 are small and capital e acute in UTF-8. The next row has the same pair as
    // the single bytes e9 and c9, so case must be recognised after decoding, not on ASCII letters
    // alone.
    QTest::newRow("UTF-8 accented case")
        << QByteArray("caf\xc3\xa9") << QByteArray("CAF\xc3\x89") << utf8 << true;
    QTest::newRow("1252 accented case")
        << QByteArray("caf\xe9") << QByteArray("CAF\xc9") << cp << true;
    QTest::newRow("identical") << QByteArray("x") << QByteArray("x") << utf8 << true;
    QTest::newRow("empty") << QByteArray() << QByteArray() << utf8 << true;
    QTest::newRow("accent counts")
        << QByteArray("cafe") << QByteArray("caf\xc3\xa9") << utf8 << false;
    QTest::newRow("1252 accent counts")
        << QByteArray("cafe") << QByteArray("caf\xe9") << cp << false;
    // Unicode collation ignores most control characters and the soft hyphen completely. A result
    // taken from ICU's default rules alone would therefore be 0 here, and two different lines
    // would count as the same.
    QTest::newRow("control counts") << QByteArray("abc") << QByteArray("abc\x01") << utf8 << false;
    QTest::newRow("DEL counts") << QByteArray("abc")
                                << QByteArray("ab\x7f"
                                              "c")
                                << utf8 << false;
    QTest::newRow("soft hyphen counts") << QByteArray("ab")
                                        << QByteArray("a\xc2\xad"
                                                      "b")
                                        << utf8 << false;
    QTest::newRow("1252 soft hyphen counts") << QByteArray("ab")
                                             << QByteArray("a\xad"
                                                           "b")
                                             << cp << false;
    // U+FF21 differs from A only at the third collation level, the one that also separates upper
    // from lower case. Ignoring that whole level to make case equal would wrongly make these two
    // equal as well.
    QTest::newRow("full width counts")
        << QByteArray("A") << QByteArray("\xef\xbc\xa1") << utf8 << false;
    // Hyphen, apostrophe and blank are the characters ICU skips at the first three levels when its
    // alternate handling is set to shifted, so these rows guard against a locale that does so.
    QTest::newRow("hyphen counts") << QByteArray("ab") << QByteArray("a-b") << utf8 << false;
    QTest::newRow("apostrophe counts") << QByteArray("ab") << QByteArray("a'b") << utf8 << false;
    QTest::newRow("trailing blank counts") << QByteArray("a") << QByteArray("a ") << utf8 << false;
}

void TestCollation::onlyLetterCaseMakesLinesEqual()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, encoding);
    QFETCH(bool, equal);
    const int ab = Sign(FColl->Compare(a, b, TTextEncoding(encoding)));
    const int ba = Sign(FColl->Compare(b, a, TTextEncoding(encoding)));
    QCOMPARE(ab == 0, equal);
    // Swapping the arguments must flip the sign, and a result of 0 must stay 0. For the unequal
    // rows this is the only check on direction, as the table does not say which line comes first.
    QCOMPARE(ba, -ab);
}

// Random lines over a small alphabet that stresses punctuation, case and controls.
void TestCollation::asciiFastPathAgreesWithIcu()
{
    // Without the fast path both calls below would go through ICU, and the test would pass without
    // having compared two methods.
    if (!FColl->HasAsciiFastPath())
        QSKIP("this locale compares ASCII through ICU only");
    const QByteArray alphabet(" \t\x01\x1f-'*09AZaz.,!~\x7f");
    // The fixed seed yields the same lines in each run, so a failing pair can be reproduced.
    QRandomGenerator random(7);
    QList<QByteArray> lines;
    for (int i = 0; i < 400; ++i) {
        QByteArray line;
        // Lengths run from 0 to 5, so empty lines occur, and short lines over 18 characters make
        // shared beginnings and near duplicates likely.
        const int length = random.bounded(6);
        for (int j = 0; j < length; ++j)
            line += alphabet[random.bounded(int(alphabet.size()))];
        lines << line;
    }
    // Takes all 160000 ordered pairs, including each line with itself and both directions of a
    // pair.
    for (const QByteArray& a : lines) {
        for (const QByteArray& b : lines) {
            const int fast = Sign(FColl->Compare(a, b, TTextEncoding::Utf8));
            const int icu = Sign(FColl->CompareIcu(a, b, TTextEncoding::Utf8));
            if (fast != icu)
                QFAIL(qPrintable(QStringLiteral("%1 vs %2: fast %3, ICU %4")
                                     .arg(QString::fromLatin1(a.toPercentEncoding()),
                                          QString::fromLatin1(b.toPercentEncoding()))
                                     .arg(fast)
                                     .arg(icu)));
        }
    }
}

// The start-up test reads only the locale's tailoring; it must never call ASCII free of
// contractions where ICU's full list has one (Czech "ch", Danish "aa" must be caught).
void TestCollation::quickContractionTestNeverClaimsMoreThanIcuList_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<bool>("free");
    QTest::newRow("root") << QByteArray("C") << true;
    QTest::newRow("en_US") << QByteArray("en_US.UTF-8") << true;
    QTest::newRow("de_DE") << QByteArray("de_DE.UTF-8") << true;
    // Czech sorts "ch" as one letter, Danish treats "aa" like a-ring, and Croatian has letters
    // such as "lj" and "nj". A comparison byte by byte cannot see such pairs, hence false for
    // these three.
    QTest::newRow("cs_CZ") << QByteArray("cs_CZ.UTF-8") << false;
    QTest::newRow("da_DK") << QByteArray("da_DK.UTF-8") << false;
    QTest::newRow("hr_HR") << QByteArray("hr_HR.UTF-8") << false;
    // The additional Swedish letters are single accented characters, not ASCII pairs, so ASCII
    // stays free of contractions.
    QTest::newRow("sv_SE") << QByteArray("sv_SE.UTF-8") << true;
    QTest::newRow("th_TH") << QByteArray("th_TH.UTF-8") << true;
}

void TestCollation::quickContractionTestNeverClaimsMoreThanIcuList()
{
    QFETCH(QByteArray, locale);
    QFETCH(bool, free);
    const TCollation collation(locale);
    QCOMPARE(collation.AsciiFreeOfContractions(), free);
    // Checked in one direction only: a quick "free" must be confirmed by the full list, while a
    // quick "not free" makes no claim that could be too strong.
    if (collation.AsciiFreeOfContractions())
        QVERIFY(collation.AsciiFreeOfContractionsFully());
}

// ASCII lines go through the fast path, the others through ICU: mixed, the order must still
// be one order, or binary search and the sorted load would disagree.
void TestCollation::orderIsTransitiveAcrossScripts()
{
    // Joining each piece with each gives 225 lines, among them pure ASCII, pure non-ASCII and
    // mixed ones. Pairs such as "a-" and "A-" differ only in case and compare equal.
    const QList<QByteArray> pieces = {"a",        "A",        "b",        "\xc3\xa1", "\xc3\x81",
                                      "-",        "'",        " ",        "\x01",     "0",
                                      "\xc3\xa5", "\xce\xb1", "\xd0\xb4", "ss",       "\xc3\x9f"};
    QList<QByteArray> lines;
    for (const QByteArray& x : pieces) {
        for (const QByteArray& y : pieces)
            lines << x + y;
    }
    // Strictly less than 0, because std::sort needs a comparison that is false for equal lines.
    std::sort(lines.begin(), lines.end(), [this](const QByteArray& a, const QByteArray& b) {
        return FColl->Compare(a, b, TTextEncoding::Utf8) < 0;
    });
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Compares each line with all later ones, not just its neighbour: in a cycle where x < y
        // and y < z but z < x, the neighbours look right and only the distant pair shows the
        // error. Equal lines may stand in either order, so only a result above 0 fails.
        for (qsizetype j = i + 1; j < lines.size(); ++j) {
            if (FColl->Compare(lines[i], lines[j], TTextEncoding::Utf8) > 0)
                QFAIL(
                    qPrintable(QStringLiteral("out of order: %1 after %2")
                                   .arg(QString::fromUtf8(lines[i]), QString::fromUtf8(lines[j]))));
        }
    }
}

void TestCollation::localeNameComesFromPosixName_data()
{
    QTest::addColumn<QByteArray>("posix");
    QTest::addColumn<QByteArray>("icu");
    QTest::newRow("C") << QByteArray("C") << QByteArray();
    QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8") << QByteArray();
    QTest::newRow("POSIX") << QByteArray("POSIX") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("en_US.UTF-8") << QByteArray("en_US.UTF-8") << QByteArray("en_US");
    // Both the codeset after the dot and the modifier after the @ have to go, leaving language and
    // country.
    QTest::newRow("modifier dropped")
        << QByteArray("de_DE.ISO-8859-15@euro") << QByteArray("de_DE");
    // There is no dot here, so the name must also be cut at a bare @. Kept, colNumeric=yes would
    // make ICU compare runs of digits by their value.
    QTest::newRow("keywords dropped") << QByteArray("en_US@colNumeric=yes") << QByteArray("en_US");
}

void TestCollation::localeNameComesFromPosixName()
{
    QFETCH(QByteArray, posix);
    QFETCH(QByteArray, icu);
    QCOMPARE(TCollation(posix).LocaleName(), icu);
}

// Runs without a QCoreApplication, so the code under test cannot rely on one existing.
QTEST_APPLESS_MAIN(TestCollation)
#include "tst_collation.moc"
