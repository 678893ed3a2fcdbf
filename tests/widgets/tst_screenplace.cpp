/*
 * Checks KeepInArea, which takes a window's frame and a screen area and returns the top left
 * corner that brings the frame onto the area with the smallest move. Each row gives both
 * rectangles and the corner expected.
 */
#include "ScreenPlace.h"

#include <QtTest>

// The window's fixed place, kept on a screen too small for it.
class TestScreenPlace : public QObject
{
    Q_OBJECT

private slots:
    void windowIsMovedOntoTheAreaJustFarEnough_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("fits: its own place")
            << QRect(330, 270, 417, 240) << QRect(0, 0, 1024, 768) << QPoint(330, 270);
        // Moved left and up until the far edges meet: 1024 - 834 = 190 and 600 - 480 = 120.
        QTest::newRow("scaled up on a small screen")
            << QRect(330, 270, 834, 480) << QRect(0, 0, 1024, 600) << QPoint(190, 120);
        // The area's own offset counts: x is 500 - 417 = 83 and y is 30 + 400 - 240 = 190.
        QTest::newRow("area below a top panel")
            << QRect(330, 270, 417, 240) << QRect(0, 30, 500, 400) << QPoint(83, 190);
        // The area ends at x = 0, so the frame starts at -417; its height fits and y stays 270.
        QTest::newRow("second screen to the left")
            << QRect(330, 270, 417, 240) << QRect(-800, 0, 800, 600) << QPoint(-417, 270);
        QTest::newRow("larger than the area: title bar on it")
            << QRect(330, 270, 900, 700) << QRect(0, 24, 640, 456) << QPoint(0, 24);
    }
    void windowIsMovedOntoTheAreaJustFarEnough()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, area);
        QFETCH(QPoint, expected);
        const QPoint place = KeepInArea(frame, area);
        QCOMPARE(place, expected);
        // A frame larger than the area can't lie inside it, so this holds just for those that fit.
        if (frame.width() <= area.width() && frame.height() <= area.height())
            QVERIFY(area.contains(QRect(place, frame.size())));
    }
};

QTEST_MAIN(TestScreenPlace)
#include "tst_screenplace.moc"
