/*
 * Drives a TSpinEdit inside a shown window and checks its value, text, change notifications, font
 * and focus by key clicks, mouse events and direct calls. Qt Test runs init before and cleanup
 * after each test function, and for data-driven ones around each row, so a row starts from a new
 * field showing 2001. The handler connected in init appends the field's text to FChanges on each
 * OnChange, and tests compare that list to learn how often the field notified and with what. A
 * slot ending in _data fills the rows that its namesake fetches.
 */
#include "SpinButton.h"
#include "SpinEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <climits>

// The year spinner of the window: step -1, no limits, no typing.
class TestSpinEdit : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> FWindow;
    // Both widgets are children of FWindow, which deletes them; the pointers are stale between
    // cleanup and the next init.
    QLineEdit* FOther = nullptr;
    TSpinEdit* FSpin = nullptr;
    QStringList FChanges;

private slots:
    void init()
    {
        FWindow = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(FWindow.get());
        FOther = new QLineEdit(FWindow.get());
        FSpin = new TSpinEdit(FWindow.get());
        FSpin->setFixedSize(49, 22);
        layout->addWidget(FOther);
        layout->addWidget(FSpin);
        // With a negative step, Up lowers the number: 2001 + (-1) = 2000.
        FSpin->SetIncrement(-1);
        FSpin->SetValue(2001);
        // The test object outlives the rows, so entries left by the previous one must go.
        FChanges.clear();
        // FSpin is also the context object, so the connection ends with the field. A failed
        // QCOMPARE in here leaves only the lambda, and that change is then not recorded.
        connect(FSpin, &TSpinEdit::OnChange, FSpin, [this](QObject* sender) {
            QCOMPARE(sender, FSpin);
            FChanges << FSpin->text();
        });
        FWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
        FSpin->setFocus();
    }

    void cleanup() { FWindow.reset(); }

    void upGoesToTheYearBeforeAndDownToTheYearAfter_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("Up at 2001") << 2001 << int(Qt::Key_Up) << 2000;
        QTest::newRow("Down at 2001") << 2001 << int(Qt::Key_Down) << 2002;
        QTest::newRow("Up at 1 goes below the calendar's range") << 1 << int(Qt::Key_Up) << 0;
        QTest::newRow("Up at 0") << 0 << int(Qt::Key_Up) << -1;
        QTest::newRow("Down at 9999 has no upper limit") << 9999 << int(Qt::Key_Down) << 10000;
    }
    void upGoesToTheYearBeforeAndDownToTheYearAfter()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        FSpin->SetValue(start);
        // Setting a start other than 2001 already notifies, so the list is emptied to leave just
        // the key's own change.
        FChanges.clear();
        QTest::keyClick(FSpin, Qt::Key(key));
        QCOMPARE(FSpin->Value(), expected);
        QCOMPARE(FSpin->text(), QString::number(expected));
        QCOMPARE(FChanges, QStringList{QString::number(expected)});
    }

    void keyboardCannotEditTheText_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("digit") << int(Qt::Key_5) << int(Qt::NoModifier);
        QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier);
        QTest::newRow("minus") << int(Qt::Key_Minus) << int(Qt::NoModifier);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
        QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier);
        QTest::newRow("cut") << int(Qt::Key_X) << int(Qt::ControlModifier);
        QTest::newRow("paste") << int(Qt::Key_V) << int(Qt::ControlModifier);
        QTest::newRow("paste by Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
        QTest::newRow("undo") << int(Qt::Key_Z) << int(Qt::ControlModifier);
    }
    void keyboardCannotEditTheText()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // Gives the paste rows something to insert, so an accepted paste would show up in the
        // text.
        QApplication::clipboard()->setText(QStringLiteral("77"));
        // Each key is tried twice: with everything selected, where cut, Delete or a typed
        // character would replace the text, then with the caret at the end and no selection, where
        // Backspace would take the last digit.
        FSpin->selectAll();
        QTest::keyClick(FSpin, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        FSpin->end(false);
        QTest::keyClick(FSpin, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(FSpin->text(), QStringLiteral("2001"));
        QVERIFY(FChanges.isEmpty());
    }

    void valueOfATextThatIsNoIntegerIsZero_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("digits") << "1999" << 1999;
        QTest::newRow("negative") << "-3" << -3;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        // Above INT_MAX (2147483647), so the conversion fails and gives 0 rather than a clipped
        // number.
        QTest::newRow("too large for an integer") << "99999999999" << 0;
    }
    void valueOfATextThatIsNoIntegerIsZero()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        FSpin->setText(text);
        QCOMPARE(FSpin->Value(), value);
    }

    void everyTextChangeNotifiesAndAnUnchangedTextDoesNot()
    {
        // The field already shows 2001 from init, so the text stays the same and no entry may
        // appear.
        FSpin->SetValue(2001);
        QVERIFY(FChanges.isEmpty());
        FSpin->SetValue(1999);
        FSpin->SetValue(-5);
        QCOMPARE(FChanges, (QStringList{"1999", "-5"}));
    }

    // The whole value shows: the first character at the left end and the last one before
    // the arrows, whichever end the caret is at.
    void everyValueShowsWhole_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("a year") << 2001;
        QTest::newRow("one past the calendar's range") << 10000;
        QTest::newRow("two past it") << 10001;
        QTest::newRow("far below year 1") << -9999;
        QTest::newRow("the largest") << INT_MAX;
        QTest::newRow("the smallest") << INT_MIN;
    }
    void everyValueShowsWhole()
    {
        QFETCH(int, value);
        FSpin->SetValue(value);
        const int y = FSpin->height() / 2;
        const QPoint left(FSpin->contentsRect().left() + 1, y);
        const QPoint right(FSpin->Button()->geometry().left() - 1, y);
        const int length = static_cast<int>(FSpin->text().size());
        // A text wider than the field scrolls to keep the caret visible. With the caret at the
        // end, the left edge maps to position 0 only if nothing has scrolled out; home then tests
        // the right edge the same way.
        FSpin->end(false);
        QCOMPARE(FSpin->cursorPositionAt(left), 0);
        FSpin->home(false);
        QCOMPARE(FSpin->cursorPositionAt(right), length);
    }

    void aShortValueKeepsTheFontOfTheWindow()
    {
        // The main window's font.
        QFont font;
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("sans-serif")});
        font.setPixelSize(11);
        FWindow->setFont(font);
        FSpin->SetValue(9999);
        QCOMPARE(FSpin->font(), FWindow->font());
        // Eleven characters do not fit the 49 pixel wide field at 11 px, so the field has to
        // shrink its font.
        FSpin->SetValue(-2147483647);
        QVERIFY(FSpin->font().pixelSize() < 11);
        FSpin->SetValue(2001);
        QCOMPARE(FSpin->font(), FWindow->font());
        // A later change of the window's font still reaches the field.
        font.setPixelSize(10);
        // A size set on a child widget itself overrides the parent's, so 10 arrives only if the
        // field kept no size of its own after shrinking.
        FWindow->setFont(font);
        QCOMPARE(FSpin->font().pixelSize(), 10);
    }

    void arrowPressTakesTheFocusAndTheReleaseSteps()
    {
        FOther->setFocus();
        // Focus may arrive through the event loop, hence the retrying compare.
        QTRY_COMPARE(QApplication::focusWidget(), FOther);
        QAbstractButton* up = FSpin->Button()->UpButton();
        QTest::mousePress(up, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), FSpin);
        // The press only moves the focus; the step from 2001 to 2000 comes with the release.
        QVERIFY(FChanges.isEmpty());
        QTest::mouseRelease(up, Qt::LeftButton);
        QCOMPARE(FChanges, QStringList{"2000"});
        QTest::mouseClick(FSpin->Button()->DownButton(), Qt::LeftButton);
        QCOMPARE(FChanges, (QStringList{"2000", "2001"}));
    }
};

// Supplies main with a QApplication; the moc include below is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(TestSpinEdit)
#include "tst_spinedit.moc"
