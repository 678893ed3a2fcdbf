/*
 * Carries the notes between an edit widget and the notes file, and settles what happens when
 * another writer has changed the file in between. Two records drive the decisions: FBase, what the
 * disk held at the last load, save or take-over, and FShown, what the widget held then. The disk
 * against FBase tells whether the file changed, and the widget against FShown whether anything was
 * typed. Load comes first; Save and Refresh then compare and bring both records up to date
 * together. Save merely remembers a conflict, and TellConflict shows it afterwards.
 */
#include "NotesPad.h"

#include "DiaryFiles.h"
#include "DiaryLock.h"
#include "ErrorReport.h"
#include "Exceptions.h"
#include "Files.h"
#include "Handy32.h"
#include "KeptCopy.h"
#include "MemoFill.h"
#include "MemoLines.h"
#include "NotesFile.h"
#include "Preload.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include <exception>

namespace {

// Keeps the whole of a file whose load left something out, before a save writes over it.
void KeepDamaged(const QString& fileName, const QByteArray& bytes, const QString& why)
{
    const QString copy = KeepDamagedCopy(fileName, bytes, CopyTime());
    ShowErrorMessage(
        why + u' ' +
        QCoreApplication::translate("TMainForm", "The whole file is kept as \"%1\", beside it.")
            .arg(copy));
}

} // namespace

TNotesPad::TNotesPad(QPlainTextEdit* memo, TDiaryFiles& files, QWidget* window)
    : FMemo(memo), FFiles(files), FWindow(window)
{
}

void TNotesPad::Load(TPreload& diary)
{
    // FShown stays empty on this path, so any text in the pad counts as typed.
    if (!diary.Notes.Exists) {
        // The base is the missing file: notes another writer brings meanwhile are theirs.
        FBase = {};
        CreateEmptyFile(FFiles.Notes.Name);
        return;
    }
    // A false result marks the file unreadable, and from then on Save refuses to write it and
    // Refresh to read it. The error caught on the reading thread is rethrown inside, so it is
    // handled on this one.
    FFiles.Notes.Unreadable = !RunHandler([&] {
        if (diary.Notes.Error)
            std::rethrow_exception(diary.Notes.Error);
        const QByteArray& bytes = diary.Notes.Bytes;
        const TNotesText& notes = diary.Notes.Notes;
        FMemo->setPlainText(notes.Text);
        FMemo->document()->clearUndoRedoStacks();
        // Read back from the widget, which may alter characters: compared with notes.Text instead,
        // Typed() could be true with nothing typed.
        FShown = TMemoLines::MemoText(FMemo);
        FFiles.NotesEncoding = notes.Encoding;
        FBase.Set(diary.Notes.Stamp, bytes);
        if (FShown != notes.Text)
            KeepDamaged(FFiles.Notes.Name, bytes,
                        QCoreApplication::translate(
                            "TMainForm", "%1 holds characters the notes pad cannot keep.")
                            .arg(FFiles.Notes.Name));
    });
    diary.Notes = {};
}

void TNotesPad::Save()
{
    if (FFiles.Notes.Unreadable) {
        const bool typed = FMemo->document()->isModified();
        // Clearing the flag makes the next Save see just the typing since this one. The first Save
        // throws, a second without typing returns quietly, and one more letter makes the third
        // throw again.
        FMemo->document()->setModified(false);
        FTypedUnsaved = FTypedUnsaved || typed;
        if (FFiles.Notes.NotOverwrittenTold && !typed)
            return;
        FFiles.Notes.NotOverwrittenTold = true;
        throw Exception(TDiaryFiles::NotOverwrittenMessage(FFiles.Notes.Name));
    }
    // Another writer changed the file since we read or wrote it: with nothing typed here,
    // theirs is the text; with typing on both sides, theirs is kept beside ours. Look and
    // write are one step for every Dayleaf on the folder.
    TDiaryLock lock(TDiaryLock::FolderOf(FFiles.Notes.Name));
    const TNotesBase::TDisk disk = FBase.Look(FFiles.Notes.Name);
    QString conflictCopy;
    if (disk.Changed && !disk.Missing) {
        if (!Typed()) {
            TakeFromDisk(disk);
            return;
        }
        // Made before the write below, so an exception here leaves the other writer's text in the
        // file.
        conflictCopy =
            KeepConflictCopy(FFiles.Notes.Name, disk.Bytes, QDateTime::currentDateTime());
    }
    const QString text = TMemoLines::MemoText(FMemo);
    TTextEncoding encoding = FFiles.NotesEncoding;
    const QByteArray bytes = NotesBytes(text, encoding);
    WriteWholeFile(FFiles.Notes.Name, bytes);
    // The records change after the write has returned: if it throws, they still describe the old
    // file.
    FFiles.NotesEncoding = encoding;
    FBase.Set(FFiles.Notes.Name, bytes);
    FShown = text;
    if (!conflictCopy.isEmpty())
        FConflictCopy = conflictCopy;
}

void TNotesPad::Refresh()
{
    if (FFiles.Notes.Unreadable || Typed())
        return;
    const TNotesBase::TDisk disk = FBase.Look(FFiles.Notes.Name);
    if (disk.Changed && !disk.Missing)
        TakeFromDisk(disk);
}

void TNotesPad::TakeFromDisk(const TNotesBase::TDisk& disk)
{
    const TNotesText notes = LoadNotes(disk.Bytes);
    ReplaceMemoText(FMemo, [&] { FMemo->setPlainText(notes.Text); });
    FShown = TMemoLines::MemoText(FMemo);
    FFiles.NotesEncoding = notes.Encoding;
    FBase.Accept(disk);
}

bool TNotesPad::Typed() const
{
    // Compares texts, not the modified flag: a letter typed and deleted again leaves the pad
    // untyped.
    return TMemoLines::MemoText(FMemo) != FShown;
}

void TNotesPad::TellConflict(bool later)
{
    if (FConflictCopy.isEmpty())
        return;
    const QString message =
        QCoreApplication::translate("TMainForm",
                                    "%1 was changed by another program while you were typing in "
                                    "it. Your notes are saved in %1; the other text is kept "
                                    "unchanged in \"%2\".")
            .arg(FFiles.Notes.Name, QFileInfo(FConflictCopy).fileName());
    // Cleared before the box opens, so a call made while it is up finds nothing to tell.
    FConflictCopy.clear();
    QWidget* window = FWindow;
    const auto show = [window, message] {
        ShowBox({QMessageBox::Information, QGuiApplication::applicationDisplayName(), message,
                 QMessageBox::Ok, QMessageBox::NoButton, window});
    };
    // The window is the timer's context: if it is destroyed before the next turn, the message is
    // dropped with it.
    if (later)
        QTimer::singleShot(0, window, show);
    else
        show();
}
