#include "Main.h"

#include "ErrorReport.h"
#include "Events.h"
#include "EventsBinding.h"
#include "Exceptions.h"
#include "Handy32.h"
#include "Preload.h"

#include <QPlainTextEdit>
#include <QTimer>

#include <exception>

void TMainForm::LoadEvents(TPreload& diary)
{
    if (!diary.Events.Exists) {
        CreateEmptyFile(FFiles.Events.Name);
        return;
    }
    FFiles.Events.Unreadable = !RunHandler([&] {
        if (diary.Events.Error)
            std::rethrow_exception(diary.Events.Error);
        // At once rather than at the first save: the user hears of it as the window opens.
        const QString notice = FEvents->KeepDamaged(FFiles.Events.Name);
        if (!notice.isEmpty())
            ShowErrorMessage(notice);
    });
    diary.Events.Bytes.clear();
}

void TMainForm::StoreMemo(TDateTime date)
{
    FEventsBinding->Store(date);
    UpdateTrayTip();
}

void TMainForm::SaveEventsFor(TDateTime date)
{
    const bool typed = EventsMemo->document()->isModified();
    StoreMemo(date);
    // From here the store holds the typing, whatever becomes of the file.
    if (typed)
        FUnsavedDays.insert(date);
    EventsMemo->document()->setModified(false);
    if (FFiles.Events.Unreadable) {
        // Once is enough, unless there is new typing that this leaves unsaved.
        if (FFiles.Events.NotOverwrittenTold && !typed)
            return;
        FFiles.Events.NotOverwrittenTold = true;
        throw Exception(TDiaryFiles::NotOverwrittenMessage(FFiles.Events.Name));
    }
    FEvents->SaveToFile(FFiles.Events.Name);
    FUnsavedDays.clear();
    // A file damaged since it was read was kept whole by the save: told once the event that
    // caused the save is done.
    if (!FEvents->DamageNotice().isEmpty())
        QTimer::singleShot(0, this, [this] { TellDamagedCopy(); });
    // The save took in another writer's lines of this day: show them, or the memo's next
    // leave would hold their removal. Nothing was typed since the store.
    if (date == FEventsBinding->Date() && FEventsBinding->BehindStore())
        FEventsBinding->Refill();
}

bool TMainForm::RefreshEventsStore()
{
    if (FFiles.Events.Unreadable)
        return false;
    return FEvents->Refresh(FFiles.Events.Name);
}

void TMainForm::TellDamagedCopy()
{
    const QString notice = FEvents ? FEvents->TakeDamageNotice() : QString();
    if (!notice.isEmpty())
        ShowErrorMessage(notice);
}
