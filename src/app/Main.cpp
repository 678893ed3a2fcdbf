#include "Main.h"

#include "DateText.h"
#include "DayMerge.h"
#include "DayWatch.h"
#include "DayleafVersion.h"
#include "DiaryLock.h"
#include "DiaryWatcher.h"
#include "ErrorReport.h"
#include "Events.h"
#include "Exceptions.h"
#include "Files.h"
#include "Handy32.h"
#include "InterruptedSave.h"
#include "KeptCopy.h"
#include "Memo.h"
#include "MemoLines.h"
#include "MyCalendar.h"
#include "NotesFile.h"
#include "Preload.h"
#include "Rescue.h"
#include "ScreenPlace.h"
#include "SpinButton.h"
#include "SpinEdit.h"
#include "StrayTemporaries.h"
#include "StringList.h"
#include "Tray.h"
#include "TrayTip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    // Labels fit their text, as the given widths fit it in the original font.
    label->adjustSize();
    return label;
}

TMemo* MakeMemo(QWidget* parent, const char* name, QRect geometry)
{
    auto* memo = new TMemo(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setGeometry(geometry);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    return memo;
}

// Every setting is announced as a change, so only a new name is set.
void SetAccessibleName(QWidget* widget, const QString& name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

// The memo's lines as texts, a last empty line not counting.
QStringList MemoTextLines(const QPlainTextEdit* memo)
{
    QStringList lines = TMemoLines::MemoText(memo).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Replaces a memo's text, keeping the caret where it was as far as the new text allows.
void ReplaceMemoText(QPlainTextEdit* memo, const std::function<void()>& fill)
{
    const int position = memo->textCursor().position();
    memo->clear();
    fill();
    memo->document()->setModified(false);
    // The fill is not the user's typing: undo must not take it away.
    memo->document()->clearUndoRedoStacks();
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(std::min(position, memo->document()->characterCount() - 1));
    memo->setTextCursor(cursor);
}

// When a kept copy is made: today as the window has it, now.
QDateTime CopyTime()
{
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    return QDateTime(QDate(year, month, day), QTime::currentTime());
}

} // namespace

TMainForm::TMainForm(QWidget* parent, TPreload* preload)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      FPreload(preload)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Dayleaf"));
    setFont(WindowFont());
    setFixedSize(411, ClientHeight);
    // The form's own place, unless a large scale on a small screen would put it off there.
    PlaceOnScreen(this, QPoint(330, 270));

    // The controls, in the order the window builds them.
    Label1 = MakeLabel(this, "Label1", QStringLiteral("Month:"), {2, 6, 33, 13});
    Label2 = MakeLabel(this, "Label2", QStringLiteral("Year:"), {162, 7, 25, 13});
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Events for the selected day:"),
                       {2, 143, 132, 13});
    Label4 = MakeLabel(this, "Label4", QStringLiteral("Notes / Ideas / Tasks:"), {247, 7, 108, 13});

    MonthComboBox = new QComboBox(this);
    MonthComboBox->setObjectName(QStringLiteral("MonthComboBox"));
    MonthComboBox->setGeometry(42, 2, 89, 21);
    MonthComboBox->addItems({"January", "February", "March", "April", "May", "June", "July",
                             "August", "September", "October", "November", "December"});
    MonthComboBox->setMaxVisibleItems(8);
    MonthComboBox->setCurrentIndex(-1);

    YearSpinEdit = new TSpinEdit(this);
    YearSpinEdit->setObjectName(QStringLiteral("YearSpinEdit"));
    YearSpinEdit->setGeometry(194, 2, 49, 22);
    YearSpinEdit->SetIncrement(-1);

    EventsMemo = MakeMemo(this, "EventsMemo", {2, 158, 241, 57});

    Calendar1 = new TMyCalendar(this);
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    Calendar1->setGeometry(2, 26, 241, 113);
    Calendar1->SetStartOfWeek(1);

    SpinButton1 = new TSpinButton(this);
    SpinButton1->setObjectName(QStringLiteral("SpinButton1"));
    SpinButton1->setGeometry(135, 3, 17, 20);

    TMemo* notes = MakeMemo(this, "NotesMemo", {247, 26, 161, 189});
    // What the pad holds, the next start loads: no character saves as more than 3 bytes.
    notes->SetCapacity(kNotesCapacity, 3, [this](const QString& text) {
        return NotesByteCount(text, FFiles.NotesEncoding);
    });
    NotesMemo = notes;

    FlipButton = new QPushButton(QStringLiteral("-"), this);
    FlipButton->setObjectName(QStringLiteral("FlipButton"));
    FlipButton->setGeometry(230, 142, 13, 14);

    Tray1 = new TTray(this);

    setTabOrder(MonthComboBox, YearSpinEdit);
    setTabOrder(YearSpinEdit, EventsMemo);
    setTabOrder(EventsMemo, Calendar1);
    setTabOrder(Calendar1, NotesMemo);
    setTabOrder(NotesMemo, FlipButton);

    // For screen readers: each label speaks for its control; the rest carry their own names
    // (the events memo, the grid and the flip button get theirs from UpdateAccessibleNames).
    Label1->setBuddy(MonthComboBox);
    Label2->setBuddy(YearSpinEdit);
    Label3->setBuddy(EventsMemo);
    Label4->setBuddy(NotesMemo);
    MonthComboBox->setAccessibleName(QStringLiteral("Month"));
    YearSpinEdit->setAccessibleName(QStringLiteral("Year"));
    NotesMemo->setAccessibleName(QStringLiteral("Notes, ideas and tasks"));
    SpinButton1->UpButton()->setAccessibleName(QStringLiteral("Previous month"));
    SpinButton1->DownButton()->setAccessibleName(QStringLiteral("Next month"));
    // The year field counts down: its up arrow goes to the year before.
    YearSpinEdit->Button()->UpButton()->setAccessibleName(QStringLiteral("Previous year"));
    YearSpinEdit->Button()->DownButton()->setAccessibleName(QStringLiteral("Next year"));

    HookEvents();
    FormCreate(this);
    EventsMemo->setFocus();

    FDayWatch = new TDayWatch(this);
    connect(FDayWatch, &TDayWatch::DayChanged, this, &TMainForm::TodayChanged);
    // From the event loop: the first map need not wait for the watches.
    QMetaObject::invokeMethod(this, &TMainForm::WatchDiary, Qt::QueuedConnection);
}

QFont TMainForm::WindowFont()
{
    // The stand-in for an 8-point "MS Sans Serif" at 96 dots per inch.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("sans-serif")});
    font.setPixelSize(11);
    return font;
}

TMainForm::~TMainForm()
{
    FormDestroy(this);
}

void TMainForm::HookEvents()
{
    Calendar1->OnChange = [this](QObject* sender) { RunHandler([&] { Calendar1Change(sender); }); };
    Calendar1->OnCellColor = [this](QObject* sender, TDateTime date, TColor& color) {
        Calendar1CellColor(sender, date, color);
    };
    Calendar1->OnCellMark = [this](QObject*, TDateTime date) { return DayMark(date); };
    connect(MonthComboBox, &QComboBox::activated, this,
            [this] { RunHandler([&] { MonthComboBoxChange(MonthComboBox); }); });
    YearSpinEdit->OnChange = [this](QObject* sender) {
        RunHandler([&] { YearSpinEditChange(sender); });
    };
    SpinButton1->OnUpClick = [this](QObject* sender) {
        RunHandler([&] { SpinButton1UpClick(sender); });
    };
    SpinButton1->OnDownClick = [this](QObject* sender) {
        RunHandler([&] { SpinButton1DownClick(sender); });
    };
    connect(FlipButton, &QPushButton::clicked, this,
            [this] { RunHandler([&] { FlipButtonClick(FlipButton); }); });
    EventsMemo->installEventFilter(this);
    NotesMemo->installEventFilter(this);
}

void TMainForm::FormCreate(QObject*)
{
    setFixedWidth(WideClientWidth);
    setWindowTitle(QStringLiteral("Dayleaf " DAYLEAF_VERSION " \u2013 by its authors"));
    // Leftovers of a save that was killed half-way.
    RemoveStrayTemporaries(QDir::currentPath());
    for (const TInterruptedSave& save :
         KeepInterruptedSaves({FFiles.Events.Name, FFiles.Notes.Name}, CopyTime()))
        ShowErrorMessage(InterruptedSaveMessage(save));
    std::optional<TPreload> own;
    TPreload& diary = FPreload ? *FPreload : own.emplace(false);
    FPreload = nullptr;
    // From here the store and the collation it sorts by belong to this thread.
    diary.Wait();
    FEvents = std::move(diary.Events.Store);
    // Each file on its own: one that cannot be read must not cost the other.
    LoadEvents(diary);
    LoadNotes(diary);
    FMinimizeHooked = true;
    Calendar1Change(this);
}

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

void TMainForm::LoadNotes(TPreload& diary)
{
    if (!diary.Notes.Exists) {
        // The base is the missing file: notes another writer brings meanwhile are theirs.
        FNotesBase = {};
        CreateEmptyFile(FFiles.Notes.Name);
        return;
    }
    FFiles.Notes.Unreadable = !RunHandler([&] {
        if (diary.Notes.Error)
            std::rethrow_exception(diary.Notes.Error);
        const QByteArray& bytes = diary.Notes.Bytes;
        const TNotesText& notes = diary.Notes.Notes;
        NotesMemo->setPlainText(notes.Text);
        NotesMemo->document()->clearUndoRedoStacks();
        FNotesShown = TMemoLines::MemoText(NotesMemo);
        FFiles.NotesEncoding = notes.Encoding;
        FNotesBase.Set(FFiles.Notes.Name, bytes);
        if (FNotesShown != notes.Text)
            KeepDamaged(FFiles.Notes.Name, bytes,
                        QStringLiteral("%1 holds characters the notes pad cannot keep.")
                            .arg(FFiles.Notes.Name));
    });
    diary.Notes = {};
}

void TMainForm::KeepDamaged(const QString& fileName, const QByteArray& bytes, const QString& why)
{
    const QString copy = KeepDamagedCopy(fileName, bytes, CopyTime());
    ShowErrorMessage(why +
                     QStringLiteral(" The whole file is kept as \"%1\", beside it.").arg(copy));
}

void TMainForm::FormDestroy(QObject*)
{
    FEvents.reset();
}

void TMainForm::SaveEvents()
{
    SaveEventsFor(Calendar1->SelectedDate());
}

void TMainForm::StoreMemo(TDateTime date)
{
    // Lines left as the refresh showed them keep their bytes; typed ones follow the file.
    FEventsBytes.Typed = FEvents->Encoding();
    if (date == FMemoDate && MemoBehindStore()) {
        // The memo laid over a day that changed under it: only its own changes count.
        TStringList merged;
        MergedMemoLines(date, merged);
        FEvents->SetEvents(merged, date);
        FillEventsMemo();
    } else {
        TMemoLines lines(EventsMemo, &FEventsBytes);
        FEvents->SetEvents(lines, date);
        FMemoBase = MemoTextLines(EventsMemo);
        if (date == FMemoDate)
            FMemoDay = StoredDay(date);
    }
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
    if (date == FMemoDate && MemoBehindStore())
        FillEventsMemo();
}

void TMainForm::SaveNotes()
{
    if (FFiles.Notes.Unreadable) {
        const bool typed = NotesMemo->document()->isModified();
        NotesMemo->document()->setModified(false);
        FNotesTypedUnsaved = FNotesTypedUnsaved || typed;
        if (FFiles.Notes.NotOverwrittenTold && !typed)
            return;
        FFiles.Notes.NotOverwrittenTold = true;
        throw Exception(TDiaryFiles::NotOverwrittenMessage(FFiles.Notes.Name));
    }
    // Another writer changed the file since we read or wrote it: with nothing typed here,
    // theirs is the text; with typing on both sides, theirs is kept beside ours. Look and
    // write are one step for every Dayleaf on the folder.
    TDiaryLock lock(TDiaryLock::FolderOf(FFiles.Notes.Name));
    const TNotesBase::TDisk disk = FNotesBase.Look(FFiles.Notes.Name);
    QString conflictCopy;
    if (disk.Changed && !disk.Missing) {
        if (!NotesTyped()) {
            TakeNotesFromDisk(disk);
            return;
        }
        conflictCopy =
            KeepConflictCopy(FFiles.Notes.Name, disk.Bytes, QDateTime::currentDateTime());
    }
    const QString text = TMemoLines::MemoText(NotesMemo);
    TTextEncoding encoding = FFiles.NotesEncoding;
    const QByteArray bytes = NotesBytes(text, encoding);
    WriteWholeFile(FFiles.Notes.Name, bytes);
    FFiles.NotesEncoding = encoding;
    FNotesBase.Set(FFiles.Notes.Name, bytes);
    FNotesShown = text;
    if (!conflictCopy.isEmpty())
        FNotesConflictCopy = conflictCopy;
}

void TMainForm::Calendar1Change(QObject*)
{
    // Qt sends no focus-out when the focus moves inside an inactive window (a wheel over
    // the month list, say), so typing can reach here unsaved: store it under its own day.
    std::exception_ptr failedSave;
    if (EventsMemo->document()->isModified()) {
        try {
            SaveEventsFor(FMemoDate);
        } catch (const std::exception&) {
            failedSave = std::current_exception();
        }
    }
    EventsMemo->clear();
    TMemoLines lines(EventsMemo, &FEventsBytes);
    FEventsBytes.Filled.clear();
    FEvents->GetEvents(lines, Calendar1->SelectedDate());
    FMemoDate = Calendar1->SelectedDate();
    EventsMemo->document()->setModified(false);
    // The fill is not the user's typing: undo must not take the day's events away.
    EventsMemo->document()->clearUndoRedoStacks();
    // Named before it takes the focus, so the new date is what a screen reader says.
    UpdateAccessibleNames();
    FMemoBase = MemoTextLines(EventsMemo);
    FMemoDay = StoredDay(FMemoDate);
    if (isActiveWindow())
        EventsMemo->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = EventsMemo->textCursor();
    cursor.movePosition(QTextCursor::Start);
    EventsMemo->setTextCursor(cursor);
    EventsMemo->ensureCursorVisible();
    ShowMonthYear();
    UpdateTrayTip();
    if (failedSave)
        std::rethrow_exception(failedSave);
}

void TMainForm::ShowMonthYear()
{
    MonthComboBox->setCurrentIndex(Calendar1->Month() - 1);
    YearSpinEdit->SetValue(Calendar1->Year());
}

void TMainForm::UpdateTrayTip()
{
    TStringList today;
    FEvents->GetEvents(today, Date());
    QStringList texts;
    for (int i = 0; i < today.Count(); ++i)
        texts << DecodeLine(today.Get(i));
    Tray1->SetToolTip(TrayTipText(Date(), texts));
}

void TMainForm::AppMinimize(QObject*)
{
    Tray1->HideApplication();
}

void TMainForm::MonthComboBoxChange(QObject*)
{
    Calendar1->SetMonth(MonthComboBox->currentIndex() + 1);
}

void TMainForm::YearSpinEditChange(QObject*)
{
    Calendar1->SetYear(YearSpinEdit->Value());
}

void TMainForm::SpinButton1UpClick(QObject*)
{
    SaveEvents();
    Calendar1->PrevMonth();
}

void TMainForm::SpinButton1DownClick(QObject*)
{
    SaveEvents();
    Calendar1->NextMonth();
}

void TMainForm::EventsMemoExit(QObject*)
{
    SaveEvents();
}

void TMainForm::NotesMemoExit(QObject*)
{
    SaveNotes();
}

void TMainForm::FlipButtonClick(QObject*)
{
    if (FlipButton->text() == QLatin1String("+")) {
        FlipButton->setText(QStringLiteral("-"));
        setFixedWidth(WideClientWidth);
        NotesMemo->setFocus(Qt::OtherFocusReason);
    } else {
        FlipButton->setText(QStringLiteral("+"));
        setFixedWidth(NarrowClientWidth);
        EventsMemo->setFocus(Qt::OtherFocusReason);
    }
    UpdateAccessibleNames();
}

void TMainForm::UpdateAccessibleNames()
{
    SetAccessibleName(EventsMemo,
                      QStringLiteral("Events for %1").arg(LongDateText(Calendar1->SelectedDate())));
    SetAccessibleName(
        Calendar1,
        QStringLiteral("Calendar, %1").arg(MonthYearText(Calendar1->Year(), Calendar1->Month())));
    SetAccessibleName(FlipButton, FlipButton->text() == QLatin1String("+")
                                      ? QStringLiteral("Show notes")
                                      : QStringLiteral("Hide notes"));
}

void TMainForm::Calendar1CellColor(QObject*, TDateTime date, TColor& color)
{
    color = DayMarkColor(DayMark(date), color);
}

TDayMark TMainForm::DayMark(TDateTime date) const
{
    if (date == Date())
        return TDayMark::Today;
    // A screen reader may still ask while the window is being torn down.
    if (!FEvents)
        return TDayMark::None;
    return DayMarkOfKind(FEvents->EventKind(date));
}

bool TMainForm::MayClose()
{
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
    TellNotesConflict(false);
    TellDamagedCopy();
    return saved && ConfirmUnsavedFiles();
}

bool TMainForm::ConfirmUnsavedFiles()
{
    const QStringList files = FFiles.UnreadableNames();
    if (files.isEmpty())
        return true;
    const QString message =
        QStringLiteral("%1 could not be read when Dayleaf started and %2 not been "
                       "overwritten: what was typed into it in this session is not saved.")
            .arg(files.join(QLatin1String(" and ")),
                 files.size() > 1 ? QLatin1String("have") : QLatin1String("has"));
    return ShowBox({QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                    message + QStringLiteral("\n\nClose Dayleaf anyway?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this}) == QMessageBox::Yes;
}

void TMainForm::EndSession()
{
    if (FCloseApproved)
        return;
    const int status = SaveForSessionEnd();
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
        if (!FUnsavedDays.empty())
            rescue.EventsError = ErrorReportText(ExceptionMessage(error));
        rescue.Days = {FUnsavedDays.begin(), FUnsavedDays.end()};
    }
    if (const QString notice = FEvents->TakeDamageNotice(); !notice.isEmpty())
        WriteErrorToStderr(notice);
    try {
        SaveNotes();
        if (FFiles.Notes.Unreadable && FNotesTypedUnsaved)
            throw Exception(TDiaryFiles::NotOverwrittenMessage(FFiles.Notes.Name));
    } catch (const std::exception& error) {
        if (!FFiles.Notes.Unreadable || FNotesTypedUnsaved) {
            rescue.NotesError = ErrorReportText(ExceptionMessage(error));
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
    const QByteArray text = RescueText(rescue, *FEvents);
    const QString path = WriteRescueFile(text, QDateTime::currentDateTime());
    if (path.isEmpty()) {
        // Last resort: the session's log keeps standard error.
        WriteErrorToStderr(QStringLiteral("No folder took a rescue file; what could not be "
                                          "saved follows:"));
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
        std::fputs("\n", stderr);
        std::fflush(stderr);
    } else {
        WriteErrorToStderr(QStringLiteral("What could not be saved was kept in \"%1\"").arg(path));
    }
    return 1;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    const bool canClose = FCloseApproved || MayClose();
    event->setAccepted(canClose);
    // The program ends with this window, not with the last visible one: an error box closed
    // while the window sits in the notification area must not end it.
    if (canClose)
        QCoreApplication::quit();
}

void TMainForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && FMinimizeHooked) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (isMinimized() && !(change->oldState() & Qt::WindowMinimized)) {
            // Runs once the minimise is done, as the desktop's own handling of it ends.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (isMinimized())
                        RunHandler([&] { AppMinimize(this); });
                },
                Qt::QueuedConnection);
        }
    }
    QWidget::changeEvent(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == EventsMemo || watched == NotesMemo)) {
        // Only a control of this window taking the focus counts as leaving the memo; another
        // application, a minimise or a message box do not.
        QWidget* now = QApplication::focusWidget();
        if (now && now != watched && now->window() == this) {
            // The click or key that moved the focus still takes effect; a failed save is
            // reported once it has, so the box does not swallow half of that click.
            try {
                if (watched == EventsMemo) {
                    EventsMemoExit(this);
                } else {
                    NotesMemoExit(this);
                    TellNotesConflict(true);
                }
            } catch (const std::exception& error) {
                ShowExceptionLater(error);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::WatchDiary()
{
    FWatcher =
        new TDiaryWatcher(QDir::currentPath(), {FFiles.Events.Name, FFiles.Notes.Name}, this);
    connect(FWatcher, &TDiaryWatcher::Changed, this, &TMainForm::DiaryChangedOnDisk);
    // What changed between the load and the watch.
    DiaryChangedOnDisk();
}

void TMainForm::DiaryChangedOnDisk()
{
    // A file that cannot be read just now is left alone here; the next save reports it.
    try {
        if (RefreshEventsStore()) {
            Calendar1->update();
            UpdateTrayTip();
            // Typing is never replaced under the user's hands: it is merged at its save.
            if (!EventsMemo->document()->isModified())
                FillEventsMemo();
        }
    } catch (const std::exception&) {
    }
    try {
        RefreshNotes();
    } catch (const std::exception&) {
    }
}

// Another writer's change: the store re-reads the file and keeps its own unsaved lines.
bool TMainForm::RefreshEventsStore()
{
    if (FFiles.Events.Unreadable)
        return false;
    return FEvents->Refresh(FFiles.Events.Name);
}

void TMainForm::FillEventsMemo()
{
    ReplaceMemoText(EventsMemo, [this] {
        FEventsBytes.Filled.clear();
        TMemoLines lines(EventsMemo, &FEventsBytes);
        FEvents->GetEvents(lines, FMemoDate);
    });
    FMemoBase = MemoTextLines(EventsMemo);
    FMemoDay = StoredDay(FMemoDate);
}

QByteArrayList TMainForm::StoredDay(TDateTime date) const
{
    TStringList day;
    FEvents->GetEvents(day, date);
    QByteArrayList lines;
    lines.reserve(day.Count());
    for (int i = 0; i < day.Count(); ++i)
        lines << day.Get(i);
    return lines;
}

bool TMainForm::MemoBehindStore() const
{
    return StoredDay(FMemoDate) != FMemoDay;
}

void TMainForm::MergedMemoLines(TDateTime date, TStrings& merged)
{
    TStringList day;
    FEvents->GetEvents(day, date);
    // Their lines and the lines the memo was filled with keep their bytes; typed ones follow
    // the file.
    TLineBytes bytes = FEventsBytes;
    QStringList theirs;
    for (int i = 0; i < day.Count(); ++i)
        theirs << bytes.Decode(day.Get(i));
    QHash<QString, int> seen;
    for (const QString& text : MergeDayLines(FMemoBase, MemoTextLines(EventsMemo), theirs))
        merged.Add(bytes.Encode(text, seen[text]++));
    FEventsBytes.Typed = bytes.Typed;
}

void TMainForm::RefreshNotes()
{
    if (FFiles.Notes.Unreadable || NotesTyped())
        return;
    const TNotesBase::TDisk disk = FNotesBase.Look(FFiles.Notes.Name);
    if (disk.Changed && !disk.Missing)
        TakeNotesFromDisk(disk);
}

void TMainForm::TakeNotesFromDisk(const TNotesBase::TDisk& disk)
{
    const TNotesText notes = ::LoadNotes(disk.Bytes);
    ReplaceMemoText(NotesMemo, [&] { NotesMemo->setPlainText(notes.Text); });
    FNotesShown = TMemoLines::MemoText(NotesMemo);
    FFiles.NotesEncoding = notes.Encoding;
    FNotesBase.Accept(disk);
}

bool TMainForm::NotesTyped() const
{
    return TMemoLines::MemoText(NotesMemo) != FNotesShown;
}

void TMainForm::TellNotesConflict(bool later)
{
    if (FNotesConflictCopy.isEmpty())
        return;
    const QString message =
        QStringLiteral("%1 was changed by another program while you were typing in it. "
                       "Your notes are saved in %1; the other text is kept unchanged in "
                       "\"%2\".")
            .arg(FFiles.Notes.Name, QFileInfo(FNotesConflictCopy).fileName());
    FNotesConflictCopy.clear();
    const auto show = [this, message] {
        ShowBox({QMessageBox::Information, QGuiApplication::applicationDisplayName(), message,
                 QMessageBox::Ok, QMessageBox::NoButton, this});
    };
    if (later)
        QTimer::singleShot(0, this, show);
    else
        show();
}

void TMainForm::TellDamagedCopy()
{
    const QString notice = FEvents ? FEvents->TakeDamageNotice() : QString();
    if (!notice.isEmpty())
        ShowErrorMessage(notice);
}

void TMainForm::TodayChanged()
{
    // The today mark is worked out while painting.
    Calendar1->update();
    UpdateTrayTip();
}
