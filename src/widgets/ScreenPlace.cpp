/*
 * Works out a window position that keeps the estimated frame on the screen's available area, then
 * moves the window there.
 */
#include "ScreenPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

QPoint KeepInArea(const QRect& frame, const QRect& area)
{
    // The max comes last so that the left edge wins: in an area 800 wide from 0, a frame at 700
    // moves to 600 if 200 wide, but to 0 if 1000 wide.
    const int x = std::max(std::min(frame.x(), area.x() + area.width() - frame.width()), area.x());
    const int y =
        std::max(std::min(frame.y(), area.y() + area.height() - frame.height()), area.y());
    return {x, y};
}

void PlaceOnScreen(QWidget* window, const QPoint& wanted)
{
    QScreen* screen = QGuiApplication::screenAt(wanted);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window->move(wanted);
        return;
    }
    const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QSize frameSize = window->size() + QSize(2 * border, title + border);
    window->move(KeepInArea(QRect(wanted, frameSize), screen->availableGeometry()));
}
