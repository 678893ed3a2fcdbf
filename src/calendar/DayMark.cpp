/*
 * Maps the kind of a day's events to a mark, and a mark to a background colour and a description;
 * whatever matches no case gets the plain day's answer.
 */
#include "DayMark.h"

#include <QCoreApplication>

TDayMark DayMarkOfKind(TEventKind kind)
{
    // Without a default label, compilers that check enum switches can report a kind added later.
    switch (kind) {
    case ekDated:
        return TDayMark::Dated;
    case ekYearly:
        return TDayMark::Yearly;
    case ekNone:
        break;
    }
    return TDayMark::None;
}

TColor DayMarkColor(TDayMark mark, TColor plain)
{
    switch (mark) {
    case TDayMark::Today:
        return clRed;
    case TDayMark::Dated:
        return clAqua;
    case TDayMark::Yearly:
        return clLime;
    case TDayMark::None:
        break;
    }
    return plain;
}

QString DayMarkDescription(TDayMark mark)
{
    switch (mark) {
    case TDayMark::Today:
        return QCoreApplication::translate("TMyCalendar", "today");
    case TDayMark::Dated:
        return QCoreApplication::translate("TMyCalendar", "has events");
    case TDayMark::Yearly:
        return QCoreApplication::translate("TMyCalendar", "yearly event");
    case TDayMark::None:
        break;
    }
    return {};
}
