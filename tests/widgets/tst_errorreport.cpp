/*
 * Checks how errors become message boxes: the text rule of ErrorReportText, RunHandler catching
 * what a handler throws, and ShowExceptionLater leaving its box to the event loop. A box answerer
 * is created before the step that may raise a box, and its record of that box is read afterwards.
 * The application display name is set once before the tests, and the box title is later compared
 * with it.
 */
#include "BoxAnswer.h"
#include "ErrorReport.h"
#include "Exceptions.h"

#include <QApplication>
#include <QMessageBox>
#include <QtTest>

class TestErrorReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Dayleaf")); }

    void fullStopIsAddedAfterCharactersAboveIt_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Cannot create file Events.txt"
                                << "Cannot create file Events.txt.";
        QTest::newRow("digit") << "error 9"
                               << "error 9.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        // A blank (0x20) and a closing bracket (0x29) have codes below the full stop (0x2E), so
        // the text stays as it is; the slash below is 0x2F, just above it, and gets a stop.
        QTest::newRow("blank") << "Trailing "
                               << "Trailing ";
        QTest::newRow("closing bracket") << "Failed (disk)"
                                         << "Failed (disk)";
        QTest::newRow("slash is above the full stop") << "a/"
                                                      << "a/.";
        QTest::newRow("non-ASCII letter")
            << QString::fromUtf8("Fehler ä") << QString::fromUtf8("Fehler ä.");
        // With no last character to compare, nothing is added.
        QTest::newRow("empty") << ""
                               << "";
    }
    void fullStopIsAddedAfterCharactersAboveIt()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorReportText(message), shown);
    }

    // The real box: its look, and Return on it presses its one button.
    void handlerErrorIsShownInTheStopBoxAndWhatWasDoneStays()
    {
        TRealBoxAnswer answer(TRealBoxAnswer::Key(Qt::Key_Return));
        int stepsDone = 0;
        const bool completed = RunHandler([&] {
            ++stepsDone;
            // Only the file name is passed in; the exception supplies "Cannot create file " and
            // the report adds the final stop.
            throw EFCreateError(QStringLiteral("Events.txt"));
        });
        QVERIFY(!completed);
        // One step means the handler was neither run again nor had its effect undone after the
        // throw.
        QCOMPARE(stepsDone, 1);
        QVERIFY(answer->Seen);
        QCOMPARE(answer->Title, QStringLiteral("Dayleaf"));
        QCOMPARE(answer->Icon, QMessageBox::Critical);
        QCOMPARE(answer->Text, QStringLiteral("Cannot create file Events.txt."));
        QCOMPARE(answer->ButtonCount, 1);
    }

    void standardExceptionsAreReportedToo()
    {
        TBoxAnswer answer;
        QVERIFY(!RunHandler([] { throw std::runtime_error("out of memory"); }));
        QCOMPARE(answer->Text, QStringLiteral("out of memory."));
    }

    void handlerWithoutErrorShowsNothing()
    {
        TBoxAnswer answer;
        bool ran = false;
        QVERIFY(RunHandler([&] { ran = true; }));
        QVERIFY(ran);
        QVERIFY(!answer->Seen);
    }

    void laterReportWaitsForTheCurrentEventToEnd()
    {
        TBoxAnswer answer;
        ShowExceptionLater(EWriteError());
        // Nothing shows until the event loop runs again.
        QVERIFY(!answer->Seen);
        // QTRY_VERIFY runs the event loop while it waits, which is what lets the delayed report
        // appear.
        QTRY_VERIFY(answer->Seen);
        QCOMPARE(answer->Text, QStringLiteral("Stream write error."));
    }
};

QTEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
