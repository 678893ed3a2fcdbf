#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// Where a window whose frame would cover `frame` goes so that it lies within `area`: its
// own place when it fits, else moved in just far enough. A window larger than the area
// keeps its top left corner, and so its title bar, on it.
QPoint KeepInArea(const QRect& frame, const QRect& area);

// Moves a top-level window that is not shown yet to `wanted` (its frame's top left
// corner), kept on the available area of the screen there. The frame is not known before
// the window is mapped, so a usual title bar and border are allowed for.
void PlaceOnScreen(QWidget* window, const QPoint& wanted);
