/*
 * Paints the calendar's week numbers beside its rows, asking the calendar for number, font and row
 * position at each paint, so it holds no copy that could go stale; OnChange triggers the repaint.
 */
#include "WeekNumbers.h"

#include "MyCalendar.h"

#include <QPainter>

TWeekNumbers::TWeekNumbers(TMyCalendar* calendar, QWidget* parent)
    : QWidget(parent), FCalendar(calendar)
{
    setObjectName(QStringLiteral("WeekNumbers"));
    setAccessibleName(tr("Week numbers"));
    connect(calendar, &TMyCalendar::OnChange, this, qOverload<>(&QWidget::update));
}

QString TWeekNumbers::RowText(int row) const
{
    const int week = FCalendar->RowWeekNumber(row);
    return week > 0 ? QString::number(week) : QString();
}

void TWeekNumbers::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(FCalendar->font());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    for (int row = 1; row < 7; ++row) {
        // Level with the grid's row, wherever the two stand in the window.
        const QRect cell = FCalendar->CellRect(0, row);
        // Both heights are taken in the window's coordinates, so their difference is the row's top
        // within this widget.
        const int top =
            FCalendar->mapTo(window(), cell.topLeft()).y() - mapTo(window(), QPoint()).y();
        painter.drawText(QRect(0, top, width(), cell.height()), Qt::AlignCenter, RowText(row));
    }
}
