#pragma once

#include <QString>

// The diary's two files, named relative to the current folder (the diary's folder).
inline QString EventsFileName()
{
    return QStringLiteral("Events.txt");
}

inline QString NotesFileName()
{
    return QStringLiteral("Notes.txt");
}
