/*
 * Checks a stepper of two arrows in a live window: which half is hit, when a press, a hold and a
 * release step, where the focus stays, the arrows' colour, and that a box opened by a step ends
 * the repeating. Before each test init builds a window with an edit that holds the focus and logs
 * the stepper's signals in FClicks in the order they come. Deleting the window in cleanup deletes
 * its children and their connections too.
 */
#include "BoxAnswer.h"
#include "ErrorReport.h"
#include "SpinButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

// The month stepper: two arrows that never take the focus and repeat while held.
class TestSpinButton : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> FWindow;
    // Owned by FWindow, like FButton: both pointers are stale after cleanup until init sets them
    // again.
    QLineEdit* FEdit = nullptr;
    TSpinButton* FButton = nullptr;
    QStringList FClicks;

private slots:
    void init()
    {
        FWindow = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(FWindow.get());
        FEdit = new QLineEdit(FWindow.get());
        FButton = new TSpinButton(FWindow.get());
        // A height of 20 puts the border between the halves at 10, so the clicks at y = 3 and y =
        // 17 are well inside them.
        FButton->setFixedSize(17, 20);
        layout->addWidget(FEdit);
        layout->addWidget(FButton);
        FClicks.clear();
        connect(FButton, &TSpinButton::OnUpClick, FButton, [this](QObject* sender) {
            // On a mismatch QCOMPARE leaves just this lambda, so "up" is not logged and the test
            // is marked as failed.
            QCOMPARE(sender, FButton);
            FClicks << "up";
        });
        connect(FButton, &TSpinButton::OnDownClick, FButton, [this] { FClicks << "down"; });
        FWindow->show();
        QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
        FEdit->setFocus();
        // The tests compare the focus with this edit later, so it must have arrived before the
        // first click.
        QTRY_COMPARE(QApplication::focusWidget(), FEdit);
    }

    void cleanup() { FWindow.reset(); }

    void upperHalfIsUpAndLowerHalfDown()
    {
        // Through the window, so the click lands on whatever is under the point.
        QWindow* window = FWindow->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, FButton->mapTo(FWindow.get(), QPoint(8, 3)));
        QTest::mouseClick(window, Qt::LeftButton, {}, FButton->mapTo(FWindow.get(), QPoint(8, 17)));
        QTRY_COMPARE(FClicks, (QStringList{"up", "down"}));
    }

    void clickStepsOnTheReleaseAndKeepsTheFocusWhereItWas()
    {
        QTest::mousePress(FButton->DownButton(), Qt::LeftButton);
        QVERIFY(FClicks.isEmpty());
        QTest::mouseRelease(FButton->DownButton(), Qt::LeftButton);
        QCOMPARE(FClicks, QStringList{"down"});
        QCOMPARE(QApplication::focusWidget(), FEdit);
    }

    void heldArrowRepeatsAfterTheDelayAndTheReleaseGivesOneMore()
    {
        QElapsedTimer clock;
        clock.start();
        QTest::mousePress(FButton->UpButton(), Qt::LeftButton);
        // The button is still held, so this first click comes from the repeat timer and not from a
        // release.
        QTRY_VERIFY_WITH_TIMEOUT(!FClicks.isEmpty(), 5000);
        // Lower bounds only: a loaded machine may be late, never early.
        QVERIFY2(clock.elapsed() >= TSpinButton::RepeatDelay - 5,
                 qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(FClicks.size() >= 3, 5000);
        // The third click needs the delay and two more intervals; the 5 ms allow for a timer that
        // fires slightly early.
        QVERIFY(clock.elapsed() >= TSpinButton::RepeatDelay + 2 * TSpinButton::RepeatInterval - 5);
        const qsizetype held = FClicks.size();
        QTest::mouseRelease(FButton->UpButton(), Qt::LeftButton);
        // At least one more, not exactly one: a repeat may still slip in after `held` was read.
        QVERIFY(FClicks.size() >= held + 1);
        const qsizetype released = FClicks.size();
        // Three intervals without another click show that the release stopped the repeating.
        QTest::qWait(3 * TSpinButton::RepeatInterval);
        QCOMPARE(FClicks.size(), released);
        QCOMPARE(QApplication::focusWidget(), FEdit);
    }

    void arrowsTakeThePalettesTextColour_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled") << false;
    }
    void arrowsTakeThePalettesTextColour()
    {
        QFETCH(bool, enabled);
        // A dark desktop: light text on dark buttons.
        QPalette dark(QColor(45, 45, 45));
        // Active and Inactive get the same colour, so the result does not depend on whether the
        // window is active when it is grabbed.
        dark.setColor(QPalette::Active, QPalette::ButtonText, QColor(230, 230, 230));
        dark.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(230, 230, 230));
        dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
        FButton->setPalette(dark);
        FButton->setEnabled(enabled);
        const QColor expected = enabled ? QColor(230, 230, 230) : QColor(120, 120, 120);
        for (QAbstractButton* arrow : {FButton->UpButton(), FButton->DownButton()}) {
            // The middle of the half is inside its triangle.
            const QImage image = arrow->grab().toImage();
            QCOMPARE(image.pixelColor(arrow->width() / 2, arrow->height() / 2), expected);
        }
    }

    void arrowsTakeTheTextColourOfADarkStyleSheet()
    {
        // Set on the window and not on the arrows, so the colour has to reach them through the
        // style sheet, with no palette set by the test.
        FWindow->setStyleSheet(QStringLiteral("QWidget { color: #e6e6e6; background: #2d2d2d; }"));
        for (QAbstractButton* arrow : {FButton->UpButton(), FButton->DownButton()}) {
            const QImage image = arrow->grab().toImage();
            QCOMPARE(image.pixelColor(arrow->width() / 2, arrow->height() / 2),
                     QColor(0xe6, 0xe6, 0xe6));
        }
    }

    void heldArrowStopsWhenItsStepShowsAnErrorBox()
    {
        int steps = 0;
        // Comes on top of the connection made in init. It holds a reference to the local `steps`,
        // so no click may arrive once the test has returned.
        connect(FButton, &TSpinButton::OnUpClick, FButton, [&] {
            ++steps;
            ShowErrorMessage(QStringLiteral("Invalid argument to date encode"));
        });
        // The box is answered when it has been open long enough for several repeats to come.
        // A real box: its own loop is where the held arrow's timer would go on.
        TRealBoxAnswer answer(TRealBoxAnswer::Click(QMessageBox::Ok),
                              TSpinButton::RepeatDelay + 5 * TSpinButton::RepeatInterval);
        // No release is ever sent, so only the box can end the hold.
        QTest::mousePress(FButton->UpButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(steps, 1, 5000);
        // The step has to be over and its box closed before the quiet time below is measured.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 5000);
        QTest::qWait(3 * TSpinButton::RepeatInterval);
        QCOMPARE(steps, 1);
        // The arrow is up again although the mouse button was not released.
        QVERIFY(!FButton->UpButton()->isDown());
    }
};

QTEST_MAIN(TestSpinButton)
#include "tst_spinbutton.moc"
