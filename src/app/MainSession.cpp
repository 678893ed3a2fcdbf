/*
 * Saves the diary on the two ways out of the program. MayClose serves a user who can answer: it
 * saves, then asks about files that could not be read at start. EndSession serves a session that
 * will not wait: SaveForSessionEnd tries both files, gathers what failed into a rescue text and
 * returns the exit status. Both rely on the Unreadable flags, and the session's end also on
 * FUnsavedDays, to tell what is at stake.
 */
#include "Main.h"

#include "ErrorReport.h"
#include "Events.h"
#include "Exceptions.h"
#include "MemoLines.h"
#include "MyCalendar.h"
#include "NotesFile.h"
#include "NotesPad.h"
#include "Rescue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <cstdio>
#include <exception>

bool TMainForm::MayClose()
{
    // False when something inside throws, which keeps the window open. An exception from the
    // events save also skips the notes save.
    const bool saved = RunHandler([&] {
        if (FFiles.Events.Unreadable) {
            // Keep what was typed in the store, then skip the file.
            StoreMemo(Calendar1->SelectedDate());
        } else {
            SaveEvents();
        }
        if (!FFiles.Notes.Unreadable)
            SaveNotes();
    });
    FNotesPad->TellConflict(false);
    TellDamagedCopy();
    // The question comes only after the saves went through; a failed save already refuses the
    // close.
    return saved && ConfirmUnsavedFiles();
}

bool TMainForm::ConfirmUnsavedFiles()
{
    const QStringList files = FFiles.UnreadableNames();
    if (files.isEmpty())
        return true;
    const QString message =
        files.size() == 1
            ? tr("%1 could not be read when Dayleaf started and has not been overwritten: what "
                 "was typed into it in this session is not saved.")
                  .arg(files[0])
            : tr("%1 and %2 could not be read when Dayleaf started and have not been "
                 "overwritten: what was typed into it in this session is not saved.")
                  .arg(files[0], files[1]);
    // No is the default button, so a hasty Enter keeps the window and its typing.
    return ShowBox({QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                    message + QStringLiteral("\n\n") + tr("Close Dayleaf anyway?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this}) == QMessageBox::Yes;
}

void TMainForm::EndSession()
{
    if (FCloseApproved)
        return;
    const int status = SaveForSessionEnd();
    // Set before close(), and it also makes a second call return at once, so the saving and the
    // rescue file are not repeated.
    FCloseApproved = true;
    close();
    // After the close, whose quit would set the status to 0.
    QCoreApplication::exit(status);
}

int TMainForm::SaveForSessionEnd()
{
    // The session will not wait for an answer: no box, and every file is tried.
    TRescue rescue;
    try {
        SaveEvents();
        // Told once already, the save of an unreadable file no longer complains.
        if (FFiles.Events.Unreadable && !FUnsavedDays.empty())
            throw Exception(TDiaryFiles::NotOverwrittenMessage(FFiles.Events.Name));
    } catch (const std::exception& error) {
        // A file never read holds nothing of ours: only days typed into are lost.
        if (!FFiles.Events.Unreadable)
            FUnsavedDays.insert(Calendar1->SelectedDate());
        // With an unreadable file and no typing the set is empty, so no error is recorded and the
        // events add nothing to the rescue. With a readable file the selected day was just added,
        // so the error is always kept.
        if (!FUnsavedDays.empty())
            rescue.EventsError = ErrorReportText(ExceptionMessage(error));
        rescue.Days = {FUnsavedDays.begin(), FUnsavedDays.end()};
    }
    if (const QString notice = FEvents->TakeDamageNotice(); !notice.isEmpty())
        WriteErrorToStderr(notice);
    // A try of its own, so that a failed events save does not cost the notes their chance.
    try {
        SaveNotes();
        if (FFiles.Notes.Unreadable && FNotesPad->TypedUnsaved())
            throw Exception(TDiaryFiles::NotOverwrittenMessage(FFiles.Notes.Name));
    } catch (const std::exception& error) {
        if (!FFiles.Notes.Unreadable || FNotesPad->TypedUnsaved()) {
            rescue.NotesError = ErrorReportText(ExceptionMessage(error));
            // A copy, so the encoding kept for the notes file stays as it is whatever the
            // conversion does.
            TTextEncoding encoding = FFiles.NotesEncoding;
            rescue.Notes = NotesBytes(TMemoLines::MemoText(NotesMemo), encoding);
        }
    }
    if (rescue.IsEmpty())
        return 0;
    for (const QString& error : {rescue.EventsError, rescue.NotesError}) {
        if (!error.isEmpty())
            WriteErrorToStderr(error);
    }
    // The days' texts come from the store, not from the memo, which shows one day only.
    const QByteArray text = RescueText(rescue, *FEvents);
    const QString path = WriteRescueFile(text, QDateTime::currentDateTime());
    if (path.isEmpty()) {
        // Last resort: the session's log keeps standard error.
        WriteErrorToStderr(tr("No folder took a rescue file; what could not be saved follows:"));
        // Written by length, so a zero byte in the text would not cut it short.
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
        std::fputs("\n", stderr);
        std::fflush(stderr);
    } else {
        WriteErrorToStderr(tr("What could not be saved was kept in \"%1\"").arg(path));
    }
    // Also 1 when the rescue file was written, because the diary's own files still lack that text.
    return 1;
}
