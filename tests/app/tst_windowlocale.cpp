// The window in the user's language and region. ctest runs this once per locale (LANG, see
// CMakeLists.txt); each run checks its own locale's row and fails on a locale it has none for.
#include "CalendarSettings.h"
#include "DayleafVersion.h"
#include "Translations.h"
#include "Tray.h"
#include "WeekNumbers.h"
#include "WindowReminders.h"
#include "WindowTests.h"

#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

#include <memory>

namespace {

// What the window must show on 17 December 2026 in one locale. ThisLocale() picks the row by Name,
// and the tests compare the live window with it.
struct TLocaleCase
{
    const char* Name; // QLocale::system().name()
    QStringList Months;
    // The seven header cells from column 0 to column 6, joined by single spaces as DayLabels()
    // does.
    QString DayLabels;
    // Counted from 0 and set by the locale's first day: a Tuesday stands in column 1 if weeks
    // start on Monday, 2 if on Sunday, 3 if on Saturday.
    int FirstDayColumn; // where 1 December 2026, a Tuesday, stands in the first week row
    QString MemoName;
    QString CalendarName;
    QString MonthLabel;
    QString WeekNumbersItem; // the tray's menu item
    Qt::LayoutDirection Direction;
};

// The expected texts are written out and not asked from QLocale, so a change in the locale data
// shows up as a failure. Details count: the French month label has a no-break space before its
// colon, and the Arabic memo name has Arabic digits while the calendar name has Western ones.
const TLocaleCase kCases[] = {
    // The seed's own texts, all of them.
    {"C",
     {"January", "February", "March", "April", "May", "June", "July", "August", "September",
      "October", "November", "December"},
     "mo tu we th fr sa su",
     1,
     "Events for Thursday 17 December 2026",
     "Calendar, December 2026",
     "Month:",
     "Week numbers",
     Qt::LeftToRight},
    {"en_US",
     {"January", "February", "March", "April", "May", "June", "July", "August", "September",
      "October", "November", "December"},
     "su mo tu we th fr sa",
     2,
     "Events for Thursday 17 December 2026",
     "Calendar, December 2026",
     "Month:",
     "Week numbers",
     Qt::LeftToRight},
    {"de_DE",
     {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
      "November", "Dezember"},
     "mo di mi do fr sa so",
     1,
     "Einträge für Donnerstag, 17. Dezember 2026",
     "Kalender, Dezember 2026",
     "Monat:",
     "Kalenderwochen",
     Qt::LeftToRight},
    {"fr_FR",
     {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre",
      "octobre", "novembre", "décembre"},
     "lu ma me je ve sa di",
     1,
     "Événements du jeudi 17 décembre 2026",
     "Calendrier, décembre 2026",
     "Mois\u00a0:",
     "Numéros de semaine",
     Qt::LeftToRight},
    // No Arabic translation: the texts stay English, the names and the order are Arabic.
    {"ar_EG",
     {"يناير", "فبراير", "مارس", "أبريل", "مايو", "يونيو", "يوليو", "أغسطس", "سبتمبر", "أكتوبر",
      "نوفمبر", "ديسمبر"},
     "س ح ن ث ر خ ج",
     3,
     "Events for الخميس، ١٧ ديسمبر ٢٠٢٦",
     "Calendar, ديسمبر 2026",
     "Month:",
     "Week numbers",
     Qt::RightToLeft},
    {"he_IL",
     {"ינואר", "פברואר", "מרץ", "אפריל", "מאי", "יוני", "יולי", "אוגוסט", "ספטמבר", "אוקטובר",
      "נובמבר", "דצמבר"},
     "א׳ ב׳ ג׳ ד׳ ה׳ ו׳ ש׳",
     2,
     "Events for יום חמישי, 17 בדצמבר 2026",
     "Calendar, דצמבר 2026",
     "Month:",
     "Week numbers",
     Qt::RightToLeft},
};

// Finds the row whose Name equals the system locale's name exactly, or returns nullptr. Only
// initTestCase() checks for null; the tests dereference the result directly.
const TLocaleCase* ThisLocale()
{
    // Iterating by reference matters: the address returned must be that of the static row, not of
    // a loop copy.
    for (const TLocaleCase& c : kCases) {
        if (QLocale::system().name() == QLatin1String(c.Name))
            return &c;
    }
    return nullptr;
}

} // namespace

// Checks texts, order, layout direction and settings under the locale the process was started
// with. Translations are installed once for the run, while each test has its own empty
// configuration directory, so a setting stored by one test cannot reach the next.
class TestWindowLocale : public QObject, protected TWindowTest
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FConfig;

    QString DayLabels() const
    {
        QStringList labels;
        // Row 0 holds the day labels. Column 0 is the week's first day in both layout directions,
        // so the text needs no reversing for right to left.
        for (int col = 0; col < 7; ++col)
            labels << Calendar()->CellText(col, 0);
        return labels.join(u' ');
    }

    void WriteSettings(const QByteArray& text)
    {
        // The configuration directory starts empty, so the subfolder has to be made before the
        // file can be written. mkpath also succeeds if it is already there.
        QDir().mkpath(FConfig->path() + QStringLiteral("/dayleaf"));
        WriteBytes(TWindowReminders::SettingsFileName(), text);
    }

    // The controls a user works with, none over another and all inside the window.
    void CheckNothingOverlaps()
    {
        // These nine controls are expected in both layouts. The week numbers and the notes pair
        // join the list only when they are on show.
        QList<QWidget*> controls{FForm->Label1, FForm->MonthComboBox, FForm->SpinButton1,
                                 FForm->Label2, FForm->YearSpinEdit,  FForm->Calendar1,
                                 FForm->Label3, FForm->EventsMemo,    FForm->FlipButton};
        if (FForm->WeekNumbersShown())
            controls << FForm->WeekNumbers1;
        // In the narrow window the notes memo lies outside the form and would fail the containment
        // check, so it counts only at full width.
        if (FForm->width() == TMainForm::WideClientWidth)
            controls << FForm->Label4 << FForm->NotesMemo;
        for (QWidget* control : controls) {
            // A failed QVERIFY2 returns from this helper only. The failure is recorded, but the
            // calling test goes on with its next line.
            QVERIFY2(FForm->rect().contains(control->geometry()),
                     qPrintable(control->objectName()));
            for (QWidget* other : controls) {
                // The flip button sits on the corner of the events label's row by design.
                if (other != control &&
                    !(control == FForm->FlipButton || other == FForm->FlipButton))
                    QVERIFY2(!control->geometry().intersects(other->geometry()),
                             qPrintable(control->objectName() + u'/' + other->objectName()));
            }
        }
    }

private slots:
    void initTestCase()
    {
        InitWindowTestCase();
        // A failure here stops the whole run before any test can dereference a null row.
        QVERIFY2(ThisLocale(), qPrintable(QLocale::system().name()));
        // Installed before the first window is made, so that its texts are translated from the
        // start.
        InstallTranslations(*qApp);
    }
    void init()
    {
        FConfig = std::make_unique<QTemporaryDir>();
        // Set before InitWindow(), so that settings are read from and written to the temporary
        // directory and not the user's own.
        qputenv("XDG_CONFIG_HOME", FConfig->path().toUtf8());
        QVERIFY(InitWindow());
    }
    void cleanup()
    {
        // The window goes first, while its settings path still exists. Resetting FConfig last
        // deletes the directory.
        CleanupWindow();
        qunsetenv("XDG_CONFIG_HOME");
        FConfig.reset();
    }

    void namesAndOrderFollowTheLocale()
    {
        const TLocaleCase& c = *ThisLocale();
        QVERIFY(Start(2026, 12, 17));
        QStringList months;
        for (int i = 0; i < FForm->MonthComboBox->count(); ++i)
            months << FForm->MonthComboBox->itemText(i);
        QCOMPARE(months, c.Months);
        // The list counts from 0, so index 11 is December.
        QCOMPARE(FForm->MonthComboBox->currentText(), c.Months[11]);
        QCOMPARE(DayLabels(), c.DayLabels);
        // Row 0 is the header, so row 1 is the first week.
        QCOMPARE(Calendar()->CellDay(c.FirstDayColumn, 1), 1);
        QCOMPARE(FForm->EventsMemo->accessibleName(), c.MemoName);
        QCOMPARE(FForm->Calendar1->accessibleName(), c.CalendarName);
        QCOMPARE(FForm->Label1->text(), c.MonthLabel);
        QCOMPARE(FForm->layoutDirection(), c.Direction);
        bool listed = false;
        for (QAction* action : FForm->Tray1->Menu()->actions())
            listed = listed || action->text() == c.WeekNumbersItem;
        QVERIFY(listed);
    }

    void seedTextsStayUnderC()
    {
        if (QLocale::system().name() != QLatin1String("C"))
            QSKIP("the seed's texts are checked under C");
        QVERIFY(Start(2026, 12, 17));
        QCOMPARE(FForm->windowTitle(),
                 QStringLiteral("Dayleaf " DAYLEAF_VERSION " \u2013 by its authors"));
        QCOMPARE(FForm->Label2->text(), QStringLiteral("Year:"));
        QCOMPARE(FForm->Label3->text(), QStringLiteral("Events for the selected day:"));
        QCOMPARE(FForm->Label4->text(), QStringLiteral("Notes / Ideas / Tasks:"));
        QCOMPARE(FForm->Label1->geometry().topLeft(), QPoint(2, 6));
        // Exact pixels: the calendar covers x from 2 to 242 and the notes memo starts at 247,
        // which leaves four pixels between them.
        QCOMPARE(FForm->Calendar1->geometry(), QRect(2, 26, 241, 113));
        QCOMPARE(FForm->NotesMemo->geometry(), QRect(247, 26, 161, 189));
        QCOMPARE(FForm->FlipButton->accessibleName(), QStringLiteral("Hide notes"));
    }

    void windowStaysWholeWideAndNarrow()
    {
        QVERIFY(Start(2026, 12, 17));
        CheckNothingOverlaps();
        // The grid stands at the window's leading edge, whichever side that is.
        const int lead = FForm->layoutDirection() == Qt::RightToLeft
                             ? FForm->width() - FForm->Calendar1->geometry().right() - 1
                             : FForm->Calendar1->x();
        // Read from the right, right() is the last covered pixel, hence the extra 1. In a window
        // 410 wide, a grid at x = 167 and 241 wide ends at 407, and 410 - 407 - 1 = 2.
        QCOMPARE(lead, 2);
        QTest::mouseClick(FForm->FlipButton, Qt::LeftButton);
        // Polls because the new width may arrive only after the click has returned.
        QTRY_COMPARE(FForm->width(), TMainForm::NarrowClientWidth);
        CheckNothingOverlaps();
        QVERIFY(FForm->Calendar1->isVisible());
        QVERIFY(FForm->rect().contains(FForm->EventsMemo->geometry()));
        // Typing and a day's click still work.
        ClickDay(18);
        QCOMPARE(Selected(), EncodeDate(2026, 12, 18));
        TypeEvents(QStringLiteral("Dentist"));
        ClickDay(19);
        // The file keeps its form under each locale: year-month-day in Western digits and a CR LF
        // line end, even where the window shows Arabic digits.
        QCOMPARE(ReadBytes("Events.txt"), QByteArray("2026-12-18 Dentist\r\n"));
    }

    // The week reads from the leading edge: right to left its first day is the rightmost.
    void theWeekStartsAtTheLeadingEdge()
    {
        QVERIFY(Start(2026, 12, 17));
        const bool rightToLeft = FForm->layoutDirection() == Qt::RightToLeft;
        QCOMPARE(Calendar()->isRightToLeft(), rightToLeft);
        // Row 2 is used because it lies wholly within December. Row 1 starts with cells before the
        // 1st: with Monday first, row 2 runs from the 7th to the 13th.
        const QRect first = Calendar()->CellRect(0, 2);
        const QRect last = Calendar()->CellRect(6, 2);
        QCOMPARE(first.x() > last.x(), rightToLeft);
        // Clicked where it is drawn, the week's first day is the one chosen.
        QTest::mouseClick(Calendar(), Qt::LeftButton, {}, first.center());
        // The cell drawn at a place and the cell found by a click there must agree, so mirroring
        // has to apply to both.
        QCOMPARE(Selected(), EncodeDate(2026, 12, Calendar()->CellDay(0, 2)));
        QTest::mouseClick(Calendar(), Qt::LeftButton, {}, last.center());
        QCOMPARE(Selected(), EncodeDate(2026, 12, Calendar()->CellDay(6, 2)));
        QCOMPARE(Calendar()->CellDay(6, 2), Calendar()->CellDay(0, 2) + 6);
    }

    void weekNumbersComeAndGoFromTheTrayAndAreKept()
    {
        QVERIFY(Start(2026, 12, 17));
        QVERIFY(!FForm->WeekNumbersShown());
        QAction* item = nullptr;
        for (QAction* action : FForm->Tray1->Menu()->actions()) {
            if (action->text() == ThisLocale()->WeekNumbersItem)
                item = action;
        }
        // The null test comes first and guards the two calls after it. With no settings stored,
        // the item starts unchecked.
        QVERIFY(item && item->isCheckable() && !item->isChecked());
        // Triggering a checkable action toggles it, just as choosing it in the menu does.
        item->trigger();
        QVERIFY(FForm->WeekNumbers1->isVisible());
        CheckNothingOverlaps();
        // December 2026: 1 December is in week 49, 31 December in week 53.
        QStringList shown;
        // Row 0 is level with the day labels, so the week rows are 1 to 6.
        for (int row = 1; row <= 6; ++row)
            shown << FForm->WeekNumbers1->RowText(row);
        QVERIFY2(shown.first() == QLatin1String("49"), qPrintable(shown.join(u',')));
        // Week 53 is looked for anywhere in the column, since the sixth row already belongs to
        // January.
        QVERIFY2(shown.contains(QLatin1String("53")), qPrintable(shown.join(u',')));
        // The choice is on disk as soon as the item is triggered, not only when the window closes.
        QVERIFY(ReadBytes(TWindowReminders::SettingsFileName()).contains("week-numbers=true"));
        // Replaces the window but not FConfig, so the second one finds the settings the first one
        // stored.
        CleanupWindow();
        QVERIFY(InitWindow());
        QVERIFY(Start(2026, 12, 17));
        QVERIFY(FForm->WeekNumbersShown());
    }

    void settingOverridesTheFirstDay_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("firstColumnDay"); // 0 = Sunday
        QTest::newRow("sunday") << QByteArray("[calendar]\nfirst-day-of-week=sunday\n") << 0;
        // The capital letter is deliberate test input: the day's name is accepted in either case.
        QTest::newRow("monday") << QByteArray("[calendar]\nfirst-day-of-week=Monday\n") << 1;
        QTest::newRow("saturday") << QByteArray("[calendar]\nfirst-day-of-week=saturday\n") << 6;
        // The -1 stands for the locale's own first day, which differs from run to run and is
        // filled in by the test.
        QTest::newRow("nonsense keeps the locale's")
            << QByteArray("[calendar]\nfirst-day-of-week=someday\n") << -1;
    }
    void settingOverridesTheFirstDay()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, firstColumnDay);
        // Written before Start(), so that the window comes up with the setting in force.
        WriteSettings(settings);
        if (firstColumnDay < 0)
            firstColumnDay = LocaleFirstDay(QLocale());
        QVERIFY(Start(2026, 12, 17));
        QCOMPARE(int(Calendar()->StartOfWeek()), firstColumnDay);
        // 29 November 2026 was a Sunday: day 1 stands (Tuesday - first day) columns in.
        QCOMPARE(Calendar()->CellDay((2 - firstColumnDay + 7) % 7, 1), 1);
        // The keys and the colours keep working whichever day is first.
        ClickDay(18);
        // Today is the 17th and shows red because the click moved the selection to the 18th.
        QCOMPARE(CellColor(17), kRed);
        Calendar()->setFocus();
        // The arrow that points to the week's first column: Left, or Right right to left.
        QTest::keyClick(Calendar(),
                        FForm->layoutDirection() == Qt::RightToLeft ? Qt::Key_Right : Qt::Key_Left);
        QCOMPARE(Selected(), EncodeDate(2026, 12, 17));
        // keyClick delivers to the widget it is given, so the calendar gets this key even if the
        // focus has moved on.
        QTest::keyClick(Calendar(), Qt::Key_Down);
        // Down moves a whole week, 17 + 7 = 24, whichever day comes first in the row.
        QCOMPARE(Selected(), EncodeDate(2026, 12, 24));
    }
};

QTEST_MAIN(TestWindowLocale)
#include "tst_windowlocale.moc"
