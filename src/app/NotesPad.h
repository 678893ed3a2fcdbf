#pragma once

#include "NotesConflict.h"

#include <QString>

class QPlainTextEdit;
class QWidget;
class TDiaryFiles;
class TPreload;

// The notes pad against "Notes.txt": its load, its save, and another writer's change to the
// file, taken in when nothing is typed here and kept beside ours when there is.
class TNotesPad
{
public:
    // The window is the parent of the conflict's message.
    TNotesPad(QPlainTextEdit* memo, TDiaryFiles& files, QWidget* window);

    // The notes file as read at start; a missing one is created empty.
    void Load(TPreload& diary);
    void Save();
    // Takes in another writer's text unless the file is unreadable or the pad is typed in.
    void Refresh();
    // Where the other writer's notes went at the last save that found a conflict, told once.
    // With later, from the event loop's next turn.
    void TellConflict(bool later);
    // Typing into a pad whose file is never overwritten: kept for the rescue file.
    bool TypedUnsaved() const { return FTypedUnsaved; }

private:
    // The pad differs from the text last read or written.
    bool Typed() const;
    void TakeFromDisk(const TNotesBase::TDisk& disk);

    QPlainTextEdit* FMemo;
    TDiaryFiles& FFiles;
    QWidget* FWindow;
    TNotesBase FBase;
    QString FShown;
    QString FConflictCopy;
    bool FTypedUnsaved = false;
};
