// The main window as a screen reader reads it: names, labels, roles, cell descriptions, and
// what is announced when the date changes.
#include "AccessibleEvents.h"
#include "AppTestSupport.h"
#include "SpinButton.h"
#include "SpinEdit.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Start() opens the window on a fixed date, and the tests then read it through the interfaces
// QAccessible hands out, or through the log of announcements. A slot ending in _data supplies rows
// for the slot of the same name without that ending. Qt Test runs that test once per row, with
// init() and cleanup() around each run, so no row sees a window another row has changed.
class TestAccessibility : public QObject, protected TWindowFixture
{
    Q_OBJECT

    QWidget* Control(const QString& name) const
    {
        // The four arrow buttons are reached through the spin buttons that own them, so the data
        // rows name them by a phrase such as "month up". A new phrase needs its own branch here,
        // or it falls through to the lookup by object name.
        if (name == QLatin1String("month up"))
            return FForm->SpinButton1->UpButton();
        if (name == QLatin1String("month down"))
            return FForm->SpinButton1->DownButton();
        if (name == QLatin1String("year up"))
            return FForm->YearSpinEdit->Button()->UpButton();
        if (name == QLatin1String("year down"))
            return FForm->YearSpinEdit->Button()->DownButton();
        // findChild returns null when no child widget has this object name, so a mistyped control
        // in a data row shows up as a null widget.
        return FForm->findChild<QWidget*>(name);
    }

    static QString Name(QObject* object)
    {
        // An object without an interface gives a marker text instead of a null dereference, so the
        // comparison fails and prints what was wrong.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
        return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
    }

    QAccessibleInterface* DayCell(int day) const
    {
        QAccessibleTableInterface* table =
            QAccessible::queryAccessibleInterface(FForm->Calendar1)->tableInterface();
        // Days are looked for in rows 1 to 6, seven columns each; row 0 is left out. The two calls
        // take their arguments in opposite orders: CellDay wants column then row, cellAt wants row
        // then column. A day the month does not have ends in null.
        for (int row = 1; row < 7; ++row)
            for (int col = 0; col < 7; ++col)
                if (FForm->Calendar1->CellDay(col, row) == day)
                    return table->cellAt(row, col);
        return nullptr;
    }

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Dayleaf")); }

    void init() { QVERIFY(InitWindow()); }
    void cleanup() { CleanupWindow(); }

    void everyControlHasAName_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("events memo") << "EventsMemo"
                                     << "Events for Thursday 17 December 2026";
        QTest::newRow("notes memo") << "NotesMemo"
                                    << "Notes, ideas and tasks";
        QTest::newRow("year field") << "YearSpinEdit"
                                    << "Year";
        QTest::newRow("grid") << "Calendar1"
                              << "Calendar, December 2026";
        // Up means earlier in both steppers: the month's up arrow is "Previous month" and the
        // year's is "Previous year". Names given the other way round would mislead a listener.
        QTest::newRow("month stepper up") << "month up"
                                          << "Previous month";
        QTest::newRow("month stepper down") << "month down"
                                            << "Next month";
        QTest::newRow("year arrow up") << "year up"
                                       << "Previous year";
        QTest::newRow("year arrow down") << "year down"
                                         << "Next year";
        QTest::newRow("flip button, wide") << "FlipButton"
                                           << "Hide notes";
    }

    void everyControlHasAName()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QVERIFY(Start(2026, 12, 17));
        QWidget* widget = Control(control);
        QVERIFY(widget);
        QCOMPARE(Name(widget), name);
    }

    // Qt on Linux reports a drop-down list's current item as its name and leaves its label to
    // this relation, so the month list is named here.
    void labelsSpeakForTheirControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("label");
        QTest::newRow("month list") << "MonthComboBox"
                                    << "Month:";
        QTest::newRow("year field") << "YearSpinEdit"
                                    << "Year:";
        QTest::newRow("events memo") << "EventsMemo"
                                     << "Events for the selected day:";
        QTest::newRow("notes memo") << "NotesMemo"
                                    << "Notes / Ideas / Tasks:";
    }

    void labelsSpeakForTheirControls()
    {
        QFETCH(QString, control);
        QFETCH(QString, label);
        QVERIFY(Start(2026, 12, 17));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(Control(control));
        // relations() returns pairs of an interface and a relation, filtered here to labels. The
        // first half of the pair is the label itself, so its Name is the text on screen. Exactly
        // one pair is expected, because a second label would be read out as well.
        const auto labels = iface->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), label);
    }

    void namesFollowTheDateAndTheLayout()
    {
        QVERIFY(Start(2026, 12, 17));
        // The down arrow steps forward, and from December it crosses the year: 17 December 2026
        // becomes 17 January 2027. Both the memo's and the grid's name have to follow.
        QTest::mouseClick(FForm->SpinButton1->DownButton(), Qt::LeftButton);
        QCOMPARE(Name(FForm->EventsMemo), QStringLiteral("Events for Sunday 17 January 2027"));
        QCOMPARE(Name(FForm->Calendar1), QStringLiteral("Calendar, January 2027"));
        // The window starts wide, so the first click narrows it. The name tells what the next
        // click will do, not the present state: narrow gives "Show notes", wide again gives "Hide
        // notes".
        QTest::mouseClick(FForm->FlipButton, Qt::LeftButton);
        QCOMPARE(Name(FForm->FlipButton), QStringLiteral("Show notes"));
        QTest::mouseClick(FForm->FlipButton, Qt::LeftButton);
        QCOMPARE(Name(FForm->FlipButton), QStringLiteral("Hide notes"));
    }

    void yearFieldIsASpinButtonWithItsValue()
    {
        QVERIFY(Start(2026, 12, 17));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(FForm->YearSpinEdit);
        QCOMPARE(iface->role(), QAccessible::SpinBox);
        QVERIFY(!iface->state().editable);
        QVERIFY(iface->state().focusable);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("2026"));
        QAccessibleValueInterface* value = iface->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 2026);
        QCOMPARE(value->minimumStepSize().toInt(), 1);
        // Its digits can be read, not edited.
        QVERIFY(iface->textInterface());
        // The end offset is exclusive, so 0 to 4 covers the four digits of 2026.
        QCOMPARE(iface->textInterface()->text(0, 4), QStringLiteral("2026"));
        QVERIFY(!iface->editableTextInterface());
        // Its arrows are its children, and they step it.
        QCOMPARE(iface->childCount(), 1);
        // The value interface was fetched before this click and is read again after it, so it has
        // to report the field's present number. The up arrow takes 2026 to 2025, and the calendar
        // must have moved with it.
        QTest::mouseClick(FForm->YearSpinEdit->Button()->UpButton(), Qt::LeftButton);
        QCOMPARE(value->currentValue().toInt(), 2025);
        QCOMPARE(Calendar()->Year(), 2025);
    }

    // Today is the 10th; the selected day is the 17th.
    void dayCellsAreDescribedByTheirColour_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QColor>("color");
        // These rows fix which mark wins. The 10th has an event but is today, so it is red and
        // "today"; the 13th has a yearly and a dated event and counts as yearly, in lime.
        QTest::newRow("today, with an event") << 10 << "today" << QColor(255, 0, 0);
        QTest::newRow("dated event") << 11 << "has events" << QColor(0, 255, 255);
        QTest::newRow("yearly event") << 12 << "yearly event" << QColor(0, 255, 0);
        QTest::newRow("yearly beside dated") << 13 << "yearly event" << QColor(0, 255, 0);
        // No colour of its own: the grid's background, the palette's base.
        QTest::newRow("plain day") << 14 << "" << QColor();
    }

    void dayCellsAreDescribedByTheirColour()
    {
        QFETCH(int, day);
        QFETCH(QString, description);
        QFETCH(QColor, color);
        // The file is written before Start(), which reads it. A yearly line has five blanks where
        // a dated line has its year and dash, so the month begins in the same column in both.
        WriteBytes("Events.txt", "     12-12 *Birthday\r\n"
                                 "     12-13 *Anniversary\r\n"
                                 "2026-12-10 Dentist\r\n"
                                 "2026-12-11 Lunch\r\n"
                                 "2026-12-13 Meeting\r\n");
        QVERIFY(Start(2026, 12, 10));
        // The selected day is drawn in the selection's colours, so the selection moves from the
        // 10th to the 17th, which no row tests.
        FForm->Calendar1->SetDay(17);
        QAccessibleInterface* cell = DayCell(day);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Description), description);
        QCOMPARE(CellColor(day),
                 color.isValid() ? color : FForm->Calendar1->palette().color(QPalette::Base));
    }

    void arrowKeyInTheGridSaysTheDayThenTheMemoWithTheNewDate()
    {
        QVERIFY(Start(2026, 12, 17));
        if (!ActivateAccessibility())
            QSKIP("this platform has no accessibility");
        // The focus is moved and its events are handled before the log exists, so the log holds
        // what the key press causes and not this preparation.
        FForm->Calendar1->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        TAccessibleEventLog log;
        QTest::keyClick(FForm->Calendar1, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), FForm->EventsMemo);
        // indexOf gives -1 when the day was not spoken. The last entry has to be the memo, so
        // finding the day anywhere in the list places it before the memo.
        const QStringList seen = log.Seen();
        // The day first, then the memo, already named for that day when it takes the focus.
        const qsizetype day = seen.indexOf(QStringLiteral("focus Friday 18 December 2026"));
        QVERIFY2(day >= 0, qPrintable(seen.join(u'|')));
        QCOMPARE(seen.last(), QStringLiteral("focus Events for Friday 18 December 2026"));
        QVERIFY(!seen.contains(QStringLiteral("focus Events for Thursday 17 December 2026")));
        // What did not change is not announced again.
        QVERIFY(!seen.contains(QStringLiteral("name Hide notes")));
    }

    void monthAndYearChangesAreSpoken_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("heard");
        // Where the focus stays in the memo, its new name has to be announced as a name change.
        // Where the focus moves into the memo, the focus event carries the name, so these rows
        // expect "focus" instead of "name".
        QTest::newRow("month stepper (the memo keeps the focus)")
            << "stepper"
            << "name Events for Sunday 17 January 2027";
        QTest::newRow("year field") << "year"
                                    << "focus Events for Wednesday 17 December 2025";
        QTest::newRow("month list") << "list"
                                    << "focus Events for Tuesday 17 November 2026";
    }

    void monthAndYearChangesAreSpoken()
    {
        QFETCH(QString, how);
        QFETCH(QString, heard);
        QVERIFY(Start(2026, 12, 17));
        if (!ActivateAccessibility())
            QSKIP("this platform has no accessibility");
        // The stepper row sets no focus: the memo has it from the start, and clicking the arrow
        // leaves it there.
        if (how == QLatin1String("year")) {
            FForm->YearSpinEdit->setFocus(Qt::TabFocusReason);
        } else if (how == QLatin1String("list")) {
            FForm->MonthComboBox->setFocus(Qt::TabFocusReason);
        }
        TAccessibleEventLog log;
        if (how == QLatin1String("stepper")) {
            QTest::mouseClick(FForm->SpinButton1->DownButton(), Qt::LeftButton);
        } else if (how == QLatin1String("year")) {
            // Key Up lowers the year from 2026 to 2025, and in the month list it picks the entry
            // above December, which is November.
            QTest::keyClick(FForm->YearSpinEdit, Qt::Key_Up);
        } else {
            QTest::keyClick(FForm->MonthComboBox, Qt::Key_Up);
        }
        QCOMPARE(QApplication::focusWidget(), FForm->EventsMemo);
        QVERIFY2(log.Seen().contains(heard), qPrintable(log.Seen().join(u'|')));
    }

private:
    TMyCalendar* Calendar() const { return FForm->Calendar1; }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
