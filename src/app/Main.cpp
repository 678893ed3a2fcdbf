#include "Main.h"

#include "DateText.h"
#include "DayWatch.h"
#include "DayleafVersion.h"
#include "DiaryWatcher.h"
#include "Encoding.h"
#include "ErrorReport.h"
#include "Events.h"
#include "EventsBinding.h"
#include "InterruptedSave.h"
#include "MyCalendar.h"
#include "NotesPad.h"
#include "Preload.h"
#include "SpinButton.h"
#include "SpinEdit.h"
#include "StrayTemporaries.h"
#include "StringList.h"
#include "Tray.h"
#include "TrayTip.h"
#include "WindowFeeds.h"
#include "WindowReminders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <exception>
#include <optional>

namespace {

// Every setting is announced as a change, so only a new name is set.
void SetAccessibleName(QWidget* widget, const QString& name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

} // namespace

TMainForm::TMainForm(QWidget* parent, TPreload* preload)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      FPreload(preload)
{
    BuildForm();
    MakeFeeds();
    FNotesPad = std::make_unique<TNotesPad>(NotesMemo, FFiles, this);
    HookEvents();
    FormCreate(this);
    EventsMemo->setFocus();

    FDayWatch = new TDayWatch(this);
    connect(FDayWatch, &TDayWatch::DayChanged, this, &TMainForm::TodayChanged);
    FReminders = new TWindowReminders(this, [this](TDateTime date, TStrings& texts) {
        if (FEvents)
            FEvents->GetEvents(texts, date);
        // After the diary's own; a timed one reads as an appointment ("09:30 [Work] ...").
        for (const QString& text : SubscribedTexts(date))
            texts.Add(text.toUtf8());
    });
    connect(FDayWatch, &TDayWatch::Checked, FReminders, &TWindowReminders::ClockChecked);
    // From the event loop: the first map need not wait for the watches.
    QMetaObject::invokeMethod(this, &TMainForm::WatchDiary, Qt::QueuedConnection);
}

TMainForm::~TMainForm()
{
    FormDestroy(this);
}

void TMainForm::HookEvents()
{
    connect(Calendar1, &TMyCalendar::OnChange, this,
            [this](QObject* sender) { RunHandler([&] { Calendar1Change(sender); }); });
    Calendar1->OnCellColor = [this](QObject* sender, TDateTime date, TColor& color) {
        Calendar1CellColor(sender, date, color);
    };
    Calendar1->OnCellMark = [this](QObject*, TDateTime date) { return DayMark(date); };
    connect(Tray1, &TTray::WeekNumbersChanged, this, &TMainForm::SetWeekNumbers);
    connect(MonthComboBox, &QComboBox::activated, this,
            [this] { RunHandler([&] { MonthComboBoxChange(MonthComboBox); }); });
    connect(YearSpinEdit, &TSpinEdit::OnChange, this,
            [this](QObject* sender) { RunHandler([&] { YearSpinEditChange(sender); }); });
    connect(SpinButton1, &TSpinButton::OnUpClick, this,
            [this](QObject* sender) { RunHandler([&] { SpinButton1UpClick(sender); }); });
    connect(SpinButton1, &TSpinButton::OnDownClick, this,
            [this](QObject* sender) { RunHandler([&] { SpinButton1DownClick(sender); }); });
    connect(FlipButton, &QPushButton::clicked, this,
            [this] { RunHandler([&] { FlipButtonClick(FlipButton); }); });
    EventsMemo->installEventFilter(this);
    NotesMemo->installEventFilter(this);
}

void TMainForm::FormCreate(QObject*)
{
    setFixedWidth(WideClientWidth);
    setWindowTitle(tr("Dayleaf %1 \u2013 by its authors").arg(QStringLiteral(DAYLEAF_VERSION)));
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
    FEventsBinding = std::make_unique<TEventsBinding>(EventsMemo, *FEvents);
    // Each file on its own: one that cannot be read must not cost the other.
    LoadEvents(diary);
    FNotesPad->Load(diary);
    FMinimizeHooked = true;
    Calendar1Change(this);
}

void TMainForm::FormDestroy(QObject*)
{
    FEventsBinding.reset();
    FEvents.reset();
}

void TMainForm::SaveEvents()
{
    SaveEventsFor(Calendar1->SelectedDate());
}

void TMainForm::SaveNotes()
{
    FNotesPad->Save();
}

void TMainForm::Calendar1Change(QObject*)
{
    // Qt sends no focus-out when the focus moves inside an inactive window (a wheel over
    // the month list, say), so typing can reach here unsaved: store it under its own day.
    std::exception_ptr failedSave;
    if (EventsMemo->document()->isModified()) {
        try {
            SaveEventsFor(FEventsBinding->Date());
        } catch (const std::exception&) {
            failedSave = std::current_exception();
        }
    }
    FEventsBinding->Show(Calendar1->SelectedDate());
    ShowFeedDays();
    ShowSubscribedDay();
    // Named before it takes the focus, so the new date is what a screen reader says.
    UpdateAccessibleNames();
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
    texts << SubscribedTexts(Date());
    Tray1->SetToolTip(TrayTipText(Date(), texts, FFeeds->Read().Problems));
    if (FReminders)
        FReminders->StoreChanged();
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
    SetAccessibleName(EventsMemo, tr("Events for %1").arg(LongDateText(Calendar1->SelectedDate())));
    SetAccessibleName(Calendar1,
                      tr("Calendar, %1").arg(MonthYearText(Calendar1->Year(), Calendar1->Month())));
    SetAccessibleName(FlipButton, FlipButton->text() == QLatin1String("+") ? tr("Show notes")
                                                                           : tr("Hide notes"));
    if (SubscribedList)
        SetAccessibleName(SubscribedList,
                          QCoreApplication::translate("TMainForm", "Subscribed events for %1")
                              .arg(LongDateText(Calendar1->SelectedDate())));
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
                    FNotesPad->TellConflict(true);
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
                FEventsBinding->Refill();
        }
    } catch (const std::exception&) {
    }
    try {
        FNotesPad->Refresh();
    } catch (const std::exception&) {
    }
}

void TMainForm::TodayChanged()
{
    // The today mark is worked out while painting.
    Calendar1->update();
    ShowFeedDays();
    UpdateTrayTip();
    FReminders->TodayChanged();
}
