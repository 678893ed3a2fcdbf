#pragma once

#include "DateTime.h"
#include "StringList.h"

#include <QByteArray>
#include <QHash>

class TCollation;

// True when the first 10 characters of the line, trimmed, leave exactly 5.
bool IsYearlyLine(const QByteArray& line);

// The event store: a sorted line list of dated lines ("yyyy-mm-dd text") and yearly lines
// ("     mm-dd *text"), with the questions the window asks about one day.
// Texts are bytes, each line in its own encoding (see TStringList::Encoding()); the caller
// converts to and from the screen.
class TEvents : public TStringList
{
public:
    TEvents();
    explicit TEvents(const TCollation& collation);

    // Reads no state of the store.
    bool EventOnDate(const QByteArray& line, TDateTime date) const;
    void DeleteEvents(TDateTime date);
    void AddEvent(const QByteArray& text, TDateTime date);
    void AddEvents(const TStrings& lines, TDateTime date);
    void SetEvents(const TStrings& lines, TDateTime date);
    // Appends owning copies of the texts, in store order.
    void GetEvents(TStrings& lines, TDateTime date) const;
    // 0 no event, 1 the first event in store order is dated, 2 it is yearly.
    unsigned EventKind(TDateTime date) const;

protected:
    void LineAdded(QByteArrayView line) override;
    void LineRemoved(QByteArrayView line) override;
    void LinesReset() override;

private:
    unsigned ScanEventKind(TDateTime date) const;
    void Tally(QByteArrayView line, int delta);

    // How many lines match each month-day (yearly) and each date (dated). Every yearly line
    // that matches a day sorts ahead of every dated one, so these answer EventKind as the
    // scan does.
    QHash<int, int> FYearly;
    QHash<int, int> FDated;
};
