#pragma once

#include <QByteArray>
#include <QList>

class TStrings;

// A day's event that starts with a time (EventTimeOfText): an appointment.
struct TAppointment
{
    int Minute = 0;  // after midnight
    QByteArray Text; // the event's text as the memo shows it, "*" and time included
    QByteArray Rest; // the text after the time and its blanks
};

// The appointments among a day's texts (as GetEvents gives them), in time order; those of
// one minute keep the texts' order.
QList<TAppointment> DayAppointments(const TStrings& texts);
