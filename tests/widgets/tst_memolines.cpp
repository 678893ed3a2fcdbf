/*
 * Checks a view that treats a plain text edit as a list of lines, each handed out as bytes. The
 * text stays in the memo, while a TLineBytes owned by the caller keeps the bytes of the lines that
 * were added and the encoding for typed ones. Get returns the kept bytes where a line's text still
 * matches and encodes the text otherwise. A second view on the same memo and TLineBytes therefore
 * carries on where the first one stopped.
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
        // A final break ends its line and does not begin another, so the count is the same as
        // without it.
        QTest::newRow("one line and a break") << "Meeting\n" << QStringList{"Meeting"};
        // Just the empty piece after the last break is dropped; the blank line before it counts.
        QTest::newRow("two breaks") << "a\n\n" << QStringList{"a", ""};
        QTest::newRow("only a break") << "\n" << QStringList{""};
        QTest::newRow("blank lines kept") << "  \n\tx  \n" << QStringList{"  ", "\tx  "};
        // QPlainTextEdit's toPlainText turns a no-break space into a plain one, so the view can't
        // take its text from there.
        QTest::newRow("no-break space kept")
            << QString::fromUtf8("a\u00a0b") << QStringList{QString::fromUtf8("a\u00a0b")};
    }
    void countIgnoresAnEmptyLastLine()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QPlainTextEdit memo;
        memo.setPlainText(text);
        TLineBytes utf8;
        TMemoLines view(&memo, &utf8);
        // Compared before the loop, so lines.at(i) stays within the list.
        QCOMPARE(view.Count(), lines.size());
        for (int i = 0; i < view.Count(); ++i)
            QCOMPARE(view.Get(i), lines.at(i).toUtf8());
    }

    void softLineBreakTypedWithShiftEnterSeparatesLines()
    {
        QPlainTextEdit memo;
        memo.show();
        QTest::keyClicks(&memo, "one");
        // Shift+Enter puts a line separator into the paragraph and starts no new block, so
        // counting blocks would give one line here.
        QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(&memo, "two");
        TLineBytes utf8;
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
        QTest::newRow("empty memo") << ""
                                    << "Dentist\n";
        QTest::newRow("text ending with a break") << "*Birthday\n"
                                                  << "*Birthday\nDentist\n";
        // The missing break is put in first, or the new line would be joined to "*Birthday"; an
        // empty memo gets no break in front.
        QTest::newRow("text without a final break") << "*Birthday"
                                                    << "*Birthday\nDentist\n";
    }
    void addAppendsTheLineAndABreak()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QPlainTextEdit memo;
        memo.setPlainText(before);
        TLineBytes utf8;
        TMemoLines view(&memo, &utf8);
        view.Add("Dentist");
        QCOMPARE(memo.toPlainText(), after);
        QCOMPARE(view.Get(view.Count() - 1), QByteArray("Dentist"));
    }

    // A hand-kept file may mix encodings line by line: each line shows decoded on its own
    // and, handed back unchanged, gets its own bytes again.
    void filledLinesKeepTheirBytesWhateverTheirEncoding()
    {
        QPlainTextEdit memo;
        TLineBytes bytes;
        TMemoLines view(&memo, &bytes);
        // The byte E9 followed by a blank is not valid UTF-8, so the line is read as Windows-1252,
        // where E9 is é.
        view.Add(QByteArray("Caf\xe9 with Anna"));
        view.Add(QByteArray("Zo\xc3\xab's na\xc3\xafve plan"));
        view.Add(QByteArray("Caf\xc3\xa9 with Anna")); // the same text in UTF-8
        QCOMPARE(memo.toPlainText(),
                 QString::fromUtf8("Café with Anna\nZoë's naïve plan\nCafé with Anna\n"));
        QCOMPARE(view.Get(0), QByteArray("Caf\xe9 with Anna"));
        QCOMPARE(view.Get(1), QByteArray("Zo\xc3\xab's na\xc3\xafve plan"));
        QCOMPARE(view.Get(2), QByteArray("Caf\xc3\xa9 with Anna"));

        // Moved lines still find their bytes; a line typed anew is UTF-8 here.
        memo.setPlainText(QString::fromUtf8("Zoë's naïve plan\nnew café\nCafé with Anna\n"));
        // A new view on the same TLineBytes: what was kept outlives the view that filled it.
        TMemoLines moved(&memo, &bytes);
        QCOMPARE(moved.Get(0), QByteArray("Zo\xc3\xab's na\xc3\xafve plan"));
        QCOMPARE(moved.Get(1), QByteArray("new caf\xc3\xa9"));
        QCOMPARE(moved.Get(2), QByteArray("Caf\xe9 with Anna"));

        // A new fill forgets the old lines' bytes.
        moved.Clear();
        moved.Add("x");
        // The three lines added before are gone and "x" alone is kept.
        QCOMPARE(bytes.Filled.size(), 1);
    }

    void typedLineIsWindows1252OnlyWhereItFitsAndReadsBack_data()
    {
        QTest::addColumn<int>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("typedAfter");
        // The encodings go through the table as int, which QTest can store without registering the
        // enum as a type.
        const int cp = int(TTextEncoding::Windows1252), utf8 = int(TTextEncoding::Utf8);
        // In Windows-1252 ï is EF and € is 80, one byte each.
        QTest::newRow("fits 1252")
            << cp << QString::fromUtf8("naïve €") << QByteArray("na\xefve \x80") << cp;
        QTest::newRow("ASCII") << cp << "plain" << QByteArray("plain") << cp;
        // One line that can't be typed in Windows-1252 is encoded as UTF-8 and also switches
        // Typed, so later typed lines follow it.
        QTest::newRow("not in 1252")
            << cp << QString::fromUtf8("日本") << QByteArray("\xe6\x97\xa5\xe6\x9c\xac") << utf8;
        // Its 1252 bytes C3 A9 would read back as "é".
        QTest::newRow("1252 bytes that are UTF-8")
            << cp << QString::fromUtf8("Ã©") << QByteArray("\xc3\x83\xc2\xa9") << utf8;
        // A file already in UTF-8 stays so, though this text would fit Windows-1252.
        QTest::newRow("UTF-8 file")
            << utf8 << QString::fromUtf8("naïve") << QByteArray("na\xc3\xafve") << utf8;
    }
    void typedLineIsWindows1252OnlyWhereItFitsAndReadsBack()
    {
        QFETCH(int, typed);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(int, typedAfter);
        QPlainTextEdit memo;
        memo.setPlainText(text);
        TLineBytes lineBytes;
        lineBytes.Typed = TTextEncoding(typed);
        TMemoLines view(&memo, &lineBytes);
        QCOMPARE(view.Get(0), bytes);
        // Read after Get, because Get is the call that may change Typed.
        QCOMPARE(int(lineBytes.Typed), typedAfter);
        QCOMPARE(DecodeLine(bytes), text);
    }

    void deleteAndClear()
    {
        QPlainTextEdit memo;
        memo.setPlainText("a\nb\nc");
        TLineBytes utf8;
        TMemoLines view(&memo, &utf8);
        view.Delete(1);
        QCOMPARE(memo.toPlainText(), QStringLiteral("a\nc"));
        // The last line goes but the break before it stays, giving "a\n", which still counts as
        // one line.
        view.Delete(1);
        QCOMPARE(memo.toPlainText(), QStringLiteral("a\n"));
        QCOMPARE(view.Count(), 1);
        view.Clear();
        QCOMPARE(view.Count(), 0);
        QVERIFY(memo.toPlainText().isEmpty());
    }
};

QTEST_MAIN(TestMemoLines)
#include "tst_memolines.moc"
