#pragma once

#include <QWidget>

class TMyCalendar;

// The ISO 8601 week numbers of a month grid's rows, in a narrow column beside it: each
// number level with its row, a row that shows no day of the month left blank.
class TWeekNumbers : public QWidget
{
    Q_OBJECT

public:
    TWeekNumbers(TMyCalendar* calendar, QWidget* parent);

    // What row 1 ... 6 shows: its week's number, or empty.
    QString RowText(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TMyCalendar* FCalendar;
};
