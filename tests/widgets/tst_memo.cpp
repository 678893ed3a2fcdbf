/*
 * Drives a memo by key presses, the clipboard and drag events, and checks both the text it keeps
 * and the boxes that report a refusal. Before each test init makes a new memo with a limit of ten
 * and a recorder for the boxes; the measuring function given to SetCapacity also counts its calls
 * in FMeasured. The boxes come after the input that caused them, so a test waits for them, or
 * delivers the posted events before it checks that there were none.
 */
#include "BoxAnswer.h"
#include "EventLoop.h"
#include "Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QtTest>

#include <memory>

// A memo with a capacity: typing, pasting and dropping never take it past the limit.
class TestMemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<TMemo> FMemo;
    // Made before the memo and released after it, so boxes are recorded for the memo's whole life.
    std::unique_ptr<TBoxTexts> FBoxes;
    int FMeasured = 0;

    void Type(const QString& text)
    {
        // A break goes in as the Return key; any other character travels as the event's text, so
        // it needs no key code of its own.
        for (QChar c : text) {
            if (c == u'\n')
                QTest::keyClick(FMemo.get(), Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::Click, FMemo.get(), Qt::Key_unknown, QString(c), {});
        }
    }

    void Paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(FMemo.get(), Qt::Key_V, Qt::ControlModifier);
    }

private slots:
    void init()
    {
        FBoxes = std::make_unique<TBoxTexts>();
        FMeasured = 0;
        FMemo = std::make_unique<TMemo>();
        // Ten bytes, a line break counting two, any other character one.
        FMemo->SetCapacity(10, 2, [this](const QString& text) {
            ++FMeasured;
            // "abcd\nefgh" has 9 characters and one break: 9 + 1 = 10, just full.
            return qint64(text.size() + text.count(u'\n'));
        });
        FMemo->show();
        QVERIFY(QTest::qWaitForWindowActive(FMemo.get()));
    }

    void cleanup()
    {
        FMemo.reset();
        FBoxes.reset();
    }

    void typingStopsAtTheCapacityWithTheReport()
    {
        // The memo is full after the h, so the i and the j are each refused, with a box for each.
        Type(QStringLiteral("abcd\nefghij"));
        QCOMPARE(FMemo->toPlainText(), QStringLiteral("abcd\nefgh"));
        QTRY_COMPARE(FBoxes->Texts.size(), 2);
        QCOMPARE(FBoxes->Texts.first(), QStringLiteral("Text exceeds memo capacity."));
        // A line break costs two: after nine characters it no longer fits, one more does.
        FMemo->clear();
        Type(QStringLiteral("abcdefghi\nx"));
        QCOMPARE(FMemo->toPlainText(), QStringLiteral("abcdefghix"));
    }

    void typingOverASelectionCountsWhatItReplaces()
    {
        Type(QStringLiteral("abcdefghij"));
        QCOMPARE(FMemo->toPlainText(), QStringLiteral("abcdefghij"));
        // Selects the j. Typing k then makes 10 - 1 + 1 = 10, which fits; without the selection
        // counted it would be refused at 11.
        QTest::keyClick(FMemo.get(), Qt::Key_Left, Qt::ShiftModifier);
        Type(QStringLiteral("k"));
        QCOMPARE(FMemo->toPlainText(), QStringLiteral("abcdefghik"));
        FMemo->selectAll();
        Type(QStringLiteral("z"));
        QCOMPARE(FMemo->toPlainText(), QStringLiteral("z"));
        // A report still waiting in the event queue would escape the next check, so the queue is
        // emptied first.
        QVERIFY(PostedEventsDelivered());
        QVERIFY(FBoxes->Texts.isEmpty());
    }

    void pastingPastTheCapacityIsRefusedWhole()
    {
        Type(QStringLiteral("abcdef"));
        // 6 + 5 = 11 is one too many, and the paste is not cut to the four characters that would
        // fit; the later paste of four makes exactly 10.
        Paste(QStringLiteral("12345"));
        QTRY_COMPARE(FBoxes->Texts, QStringList{QStringLiteral("Text exceeds memo capacity.")});
        QCOMPARE(FMemo->toPlainText(), QStringLiteral("abcdef"));
        Paste(QStringLiteral("1234"));
        QCOMPARE(FMemo->toPlainText(), QStringLiteral("abcdef1234"));
        // A pasted CR LF is one line break.
        FMemo->clear();
        // 8 + 2 = 10 fits. If the CR stayed a character of its own, the sum would be 11 and the
        // paste refused.
        Paste(QStringLiteral("abcdefgh\r\n"));
        QCOMPARE(FMemo->toPlainText(), QStringLiteral("abcdefgh\n"));
    }

    void droppingPastTheCapacityIsRefused()
    {
        Type(QStringLiteral("abcdefgh"));
        QMimeData data;
        data.setText(QStringLiteral("xyz"));
        const QPoint at = FMemo->viewport()->rect().center();
        // The drop is sent as Qt delivers one, enter and move first, and to the viewport, which
        // receives the drag events of a scroll area. 8 + 3 = 11 is past the limit.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FMemo->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FMemo->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FMemo->viewport(), &drop);
        QCOMPARE(FMemo->toPlainText(), QStringLiteral("abcdefgh"));
        QTRY_COMPARE(FBoxes->Texts.size(), 1);
    }

    void aTextFarBelowTheCapacityIsNotMeasured()
    {
        FMemo->SetCapacity(1000, 2, [this](const QString& text) {
            ++FMeasured;
            return qint64(text.size());
        });
        Type(QStringLiteral("short"));
        // Zero also covers the two SetCapacity calls, in init and here: neither they nor the five
        // keys had the text measured.
        QCOMPARE(FMeasured, 0);
        QCOMPARE(FMemo->toPlainText(), QStringLiteral("short"));
    }

    void noCapacityTakesAnything()
    {
        // A memo of its own, since the one from init already has a limit.
        auto memo = std::make_unique<TMemo>();
        memo->show();
        QVERIFY(QTest::qWaitForWindowExposed(memo.get()));
        QTest::keyClicks(memo.get(), QStringLiteral("abcdefghijklmnop"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("abcdefghijklmnop"));
    }
};

QTEST_MAIN(TestMemo)
#include "tst_memo.moc"
