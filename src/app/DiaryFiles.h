#pragma once

#include "DiaryFileNames.h"
#include "Encoding.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The diary's two files in the current folder, "Events.txt" and "Notes.txt", and what the
// window keeps about each between saves.
class TDiaryFiles
{
public:
    struct TFile
    {
        QString Name;
        // It exists but could not be read at start: it is never overwritten in this run.
        bool Unreadable = false;
        // Whether the user has been told that it is not overwritten.
        bool NotOverwrittenTold = false;
    };

    TFile Events{EventsFileName()};
    TFile Notes{NotesFileName()};
    // The notes file's encoding; the events file's is the store's own.
    TTextEncoding NotesEncoding = TTextEncoding::Utf8;

    // The names of the files that could not be read at start, the events file first.
    QStringList UnreadableNames() const;
    // The error of a save that leaves such a file as it is.
    static QString NotOverwrittenMessage(const QString& fileName);
};

// When a kept copy is made: today as the window has it, now.
QDateTime CopyTime();
