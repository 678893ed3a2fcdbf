#pragma once

#include "Colors.h"
#include "DateTime.h"
#include "DayMark.h"
#include "DiaryFiles.h"

#include <QFont>
#include <QWidget>

#include <memory>
#include <set>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TEvents;
class TMyCalendar;
class TSpinButton;
class TSpinEdit;
class TTray;
class TDayWatch;
class TDiaryWatcher;
class TPreload;
class TEventsBinding;
class TNotesPad;
class TWindowReminders;
class TWindowFeeds;
class TWeekNumbers;

// The main window: the month grid, the selected day's events, the notes pad.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    // With a preload, the files come from its reading, started before Qt; without, the
    // window reads them itself.
    explicit TMainForm(QWidget* parent = nullptr, TPreload* preload = nullptr);
    ~TMainForm() override;

    // Client widths of the two layouts. The frame belongs to the window manager here, so
    // these are the client widths that the outer widths 416 and 251 leave with a 3-pixel
    // frame: the wide one shows both columns, the narrow one only the left column.
    static constexpr int WideClientWidth = 410;
    static constexpr int NarrowClientWidth = 245;
    static constexpr int ClientHeight = 217;

    // Liberation Sans 11 px, else the desktop's sans.
    static QFont WindowFont();

    // The may-close query, as the user closing the window makes it. The end of a session
    // asks nobody: it takes SaveForSessionEnd.
    bool MayClose();
    // The end of a session (logout, shutdown, SIGTERM, SIGHUP): SaveForSessionEnd, then the
    // window closes and the program ends with its status.
    void EndSession();
    // Saves both files without asking anyone; what cannot be saved goes to a rescue file,
    // named on standard error. Returns the exit status: 0 when nothing was lost.
    int SaveForSessionEnd();
    // Puts today's date and events into the notification-area tooltip. Runs after every
    // change of the store and at midnight; whatever else changes the diary calls it too.
    void UpdateTrayTip();
    // Takes in what another writer changed in the diary's files, as the watcher does.
    void DiaryChangedOnDisk();
    // Moves the today mark, as the day watch does at midnight.
    void TodayChanged();
    // Told what is due from when they are started (after the window is shown).
    TWindowReminders* Reminders() const { return FReminders; }
    // The subscribed calendars, read from when they are started (after the window is shown).
    TWindowFeeds* Feeds() const { return FFeeds; }
    // Starts reading the subscribed calendars, then the reminders, so that the day's first
    // reminder holds the subscribed events too.
    void StartAfterShown();
    // The height the list of subscribed events adds below the events memo.
    static constexpr int SubscribedHeight = 74;

    // Controls, named as the window names them (also their object names).
    QLabel* Label1;
    QComboBox* MonthComboBox;
    QLabel* Label2;
    TSpinEdit* YearSpinEdit;
    QPlainTextEdit* EventsMemo;
    TMyCalendar* Calendar1;
    QLabel* Label3;
    QPlainTextEdit* NotesMemo;
    QLabel* Label4;
    QPushButton* FlipButton;
    // Made, with its label, once the diary is known to have subscriptions.
    QLabel* Label5 = nullptr;
    QListWidget* SubscribedList = nullptr;
    TTray* Tray1;
    TSpinButton* SpinButton1;
    TWeekNumbers* WeekNumbers1;

    // The ISO week numbers left of the grid, kept in the settings and ticked in the tray.
    bool WeekNumbersShown() const;
    void SetWeekNumbers(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(QObject* sender);
    void FormDestroy(QObject* sender);
    void SaveEvents();
    void SaveNotes();
    void Calendar1Change(QObject* sender);
    void ShowMonthYear();
    void AppMinimize(QObject* sender);
    void MonthComboBoxChange(QObject* sender);
    void YearSpinEditChange(QObject* sender);
    void SpinButton1UpClick(QObject* sender);
    void SpinButton1DownClick(QObject* sender);
    void EventsMemoExit(QObject* sender);
    void NotesMemoExit(QObject* sender);
    void FlipButtonClick(QObject* sender);
    void Calendar1CellColor(QObject* sender, TDateTime date, TColor& color);
    // The rule behind a day cell's colour and what a screen reader says of that cell.
    TDayMark DayMark(TDateTime date) const;
    // The names that follow the date and the layout, for screen readers.
    void UpdateAccessibleNames();

    // The subscribed calendars (MainFeeds.cpp).
    void MakeFeeds();
    void FeedsChanged();
    // Reads the month shown and today.
    void ShowFeedDays();
    // The selected day's subscribed events into their list.
    void ShowSubscribedDay();
    void MakeSubscribedList();
    // The subscribed events of a day as the tray, the reminders and the list show them.
    QStringList SubscribedTexts(TDateTime date) const;

    // The window's settings and controls, in the order the window builds them (MainLayout.cpp).
    void BuildForm();
    void HookEvents();
    // Where a control stands in a left-to-right window; PlaceControls mirrors it in a
    // right-to-left one, against the window's width of the moment.
    void Place(QWidget* control, QRect rect);
    void PlaceControls();
    // The grid, with the week numbers' column beside it or not.
    void PlaceCalendar();

    // The events file (MainEvents.cpp).
    void LoadEvents(TPreload& diary);
    // Puts the events memo's lines into the store as the given day's events.
    void StoreMemo(TDateTime date);
    void SaveEventsFor(TDateTime date);
    // Another writer's change: the store re-reads the file and keeps its own unsaved lines.
    bool RefreshEventsStore();
    // Where a save kept the whole of an events file damaged since it was read.
    void TellDamagedCopy();

    // Asks before closing when a file that could not be read at start is left unsaved
    // (MainSession.cpp).
    bool ConfirmUnsavedFiles();

    // Several writers on one diary.
    void WatchDiary();

    std::unique_ptr<TEvents> FEvents;
    TPreload* FPreload = nullptr;
    TDiaryFiles FFiles;
    // The events memo's day and lines against the store; made with the store.
    std::unique_ptr<TEventsBinding> FEventsBinding;
    std::unique_ptr<TNotesPad> FNotesPad;
    // Days typed into since the last successful save of "Events.txt".
    std::set<TDateTime> FUnsavedDays;
    bool FMinimizeHooked = false;
    bool FCloseApproved = false;

    TDiaryWatcher* FWatcher = nullptr;
    TDayWatch* FDayWatch = nullptr;
    TWindowReminders* FReminders = nullptr;
    TWindowFeeds* FFeeds = nullptr;
    std::vector<std::pair<QWidget*, QRect>> FPlaces;
};
