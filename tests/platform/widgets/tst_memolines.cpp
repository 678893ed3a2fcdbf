/*
 * Drives a line-list view over a real `QPlainTextEdit` and compares both sides: what the view
 * returns as bytes and what the widget holds as Unicode text. The view takes pointers to the
 * widget and to an encoding, so the tests declare both before it and keep them alive longer. Edits
 * made through the view are read back from the widget, and typed or preset text is read through
 * the view.
 */
#include "MemoLines.h"

#include <QPlainTextEdit>
#include <QtTest>

// A memo's text seen as a line list, with the bytes in the file's encoding.
class TestMemoLines : public QObject
{
    Q_OBJECT

private slots:
    void countIgnoresAnEmptyLastLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty memo") << "" << QStringList{};
        QTest::newRow("one line, no break") << "Meeting" << QStringList{"Meeting"};
        QTest::newRow("one line and a break") << "Meeting\n" << QStringList{"Meeting"};
        // Splitting at the breaks gives "a", "" and ""; just the last empty piece is dropped, so
        // the count is 2. By the same rule a lone break is one empty line.
        QTest::newRow("two breaks") << "a\n\n" << QStringList{"a", ""};
        QTest::newRow("only a break") << "\n" << QStringList{""};
        QTest::newRow("blank lines kept") << "  \n\tx  \n" << QStringList{"  ", "\tx  "};
        QTest::newRow("no-break space kept") << QString::fromUtf8("a\u00a0b")
                                             << QStringList{QString::fromUtf8("a\u00a0b")};
    }
    void countIgnoresAnEmptyLastLine()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QPlainTextEdit memo;
        memo.setPlainText(text);
        const TTextEncoding utf8 = TTextEncoding::Utf8;
        TMemoLines view(&memo, &utf8);
        // A failed `QCOMPARE` leaves the function, so the loop below can't index past the end of
        // `lines`.
        QCOMPARE(view.Count(), lines.size());
        for (int i = 0; i < view.Count(); ++i)
            QCOMPARE(view.Get(i), lines.at(i).toUtf8());
    }

    void softLineBreakTypedWithShiftEnterSeparatesLines()
    {
        QPlainTextEdit memo;
        memo.show();
        QTest::keyClicks(&memo, "one");
        // Shift+Return puts a line separator inside the same text block instead of starting a new
        // one. Counting the document's blocks would therefore give 1 here, not 2.
        QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(&memo, "two");
        const TTextEncoding utf8 = TTextEncoding::Utf8;
        TMemoLines view(&memo, &utf8);
        QCOMPARE(view.Count(), 2);
        QCOMPARE(view.Get(0), QByteArray("one"));
        QCOMPARE(view.Get(1), QByteArray("two"));
        QCOMPARE(TMemoLines::MemoText(&memo), QStringLiteral("one\ntwo"));
    }

    void addAppendsTheLineAndABreak_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty memo") << "" << "Dentist\n";
        QTest::newRow("text ending with a break") << "*Birthday\n" << "*Birthday\nDentist\n";
        // The missing break has to be added first, or the result would be the single line
        // "*BirthdayDentist".
        QTest::newRow("text without a final break") << "*Birthday" << "*Birthday\nDentist\n";
    }
    void addAppendsTheLineAndABreak()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QPlainTextEdit memo;
        memo.setPlainText(before);
        const TTextEncoding utf8 = TTextEncoding::Utf8;
        TMemoLines view(&memo, &utf8);
        view.Add("Dentist");
        QCOMPARE(memo.toPlainText(), after);
        QCOMPARE(view.Get(view.Count() - 1), QByteArray("Dentist"));
    }

    void bytesFollowTheFileEncoding()
    {
        QPlainTextEdit memo;
        TTextEncoding encoding = TTextEncoding::Windows1252;
        TMemoLines view(&memo, &encoding);
        view.Add(QByteArray("Caf\xe9"));
        QCOMPARE(memo.toPlainText(), QString::fromUtf8("Café\n"));
        QCOMPARE(view.Get(0), QByteArray("Caf\xe9"));

        // The widget's text is unchanged; the same é that was the single byte 0xE9 in Windows-1252
        // now reads as the two bytes 0xC3 0xA9.
        encoding = TTextEncoding::Utf8;
        TMemoLines utf8View(&memo, &encoding);
        QCOMPARE(utf8View.Get(0), QByteArray("Caf\xc3\xa9"));
    }

    void deleteAndClear()
    {
        QPlainTextEdit memo;
        memo.setPlainText("a\nb\nc");
        const TTextEncoding utf8 = TTextEncoding::Utf8;
        TMemoLines view(&memo, &utf8);
        view.Delete(1);
        QCOMPARE(memo.toPlainText(), QStringLiteral("a\nc"));
        // Index 1 is now "c", the last line, which has no break of its own. The break after "a"
        // stays, and the empty piece behind it isn't counted, which leaves one line.
        view.Delete(1);
        QCOMPARE(memo.toPlainText(), QStringLiteral("a\n"));
        QCOMPARE(view.Count(), 1);
        view.Clear();
        QCOMPARE(view.Count(), 0);
        QVERIFY(memo.toPlainText().isEmpty());
    }
};

// Widgets need a running `QApplication`, which this macro creates before the tests start.
QTEST_MAIN(TestMemoLines)
#include "tst_memolines.moc"
