#pragma once

#include "DateTime.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class TEvents;

// What the end of a session could not save, in a text a person can copy back from.
struct TRescue
{
    QString EventsError; // empty: the events need no rescue
    QList<TDateTime> Days;
    QString NotesError; // empty: the notes need no rescue
    QByteArray Notes;   // the bytes "Notes.txt" would have held

    bool IsEmpty() const { return EventsError.isEmpty() && NotesError.isEmpty(); }
};

// The days' lines as "Events.txt" holds them (yearly ones too), then the notes, CR LF.
QByteArray RescueText(const TRescue& rescue, const TEvents& events);

// Writes the text under a new name, "Dayleaf (rescue yyyy-mm-dd hhmm).txt", in the current
// folder or, when that refuses it, in the state folder ($XDG_STATE_HOME/dayleaf, by
// default ~/.local/state/dayleaf), with ", 2" and so on inside the brackets when the name is
// taken. Written as WriteKeptCopy writes, never over anything, readable by the user alone.
// Returns the absolute path, or an empty string when no place took it.
QString WriteRescueFile(const QByteArray& text, const QDateTime& now);
