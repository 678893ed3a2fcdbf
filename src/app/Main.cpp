#include "Main.h"

#include "DayMerge.h"
#include "DayWatch.h"
#include "DiaryWatcher.h"
#include "ErrorReport.h"
#include "Events.h"
#include "Exceptions.h"
#include "Files.h"
#include "Handy32.h"
#include "MemoLines.h"
#include "MyCalendar.h"
#include "NotesFile.h"
#include "SpinButton.h"
#include "SpinEdit.h"
#include "Tray.h"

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
#include <exception>
#include <functional>

namespace {

const QString kEventsFile = QStringLiteral("Events.txt");
const QString kNotesFile = QStringLiteral("Notes.txt");

QString NotOverwrittenMessage(const QString& fileName)
{
    return QStringLiteral("%1 could not be read when Dayleaf started, so it is not "
                          "overwritten: changes to it are not saved")
        .arg(fileName);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    // Labels fit their text, as the given widths fit it in the original font.
    label->adjustSize();
    return label;
}

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, QRect geometry)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setGeometry(geometry);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    return memo;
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
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(std::min(position, memo->document()->characterCount() - 1));
    memo->setTextCursor(cursor);
}

} // namespace

TMainForm::TMainForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Dayleaf"));
    setFont(WindowFont());
    move(330, 270);
    setFixedSize(411, ClientHeight);

    // The controls, in the order the window builds them.
    Label1 = MakeLabel(this, "Label1", QStringLiteral("Month:"), {2, 6, 33, 13});
    Label2 = MakeLabel(this, "Label2", QStringLiteral("Year:"), {162, 7, 25, 13});
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Events for the selected day:"),
                       {2, 143, 132, 13});
    Label4 = MakeLabel(this, "Label4", QStringLiteral("Notes / Ideas / Tasks:"),
                       {247, 7, 108, 13});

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

    NotesMemo = MakeMemo(this, "NotesMemo", {247, 26, 161, 189});

    FlipButton = new QPushButton(QStringLiteral("-"), this);
    FlipButton->setObjectName(QStringLiteral("FlipButton"));
    FlipButton->setGeometry(230, 142, 13, 14);

    Tray1 = new TTray(this);

    setTabOrder(MonthComboBox, YearSpinEdit);
    setTabOrder(YearSpinEdit, EventsMemo);
    setTabOrder(EventsMemo, Calendar1);
    setTabOrder(Calendar1, NotesMemo);
    setTabOrder(NotesMemo, FlipButton);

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
    Calendar1->OnChange = [this](QObject* sender) {
        RunHandler([&] { Calendar1Change(sender); });
    };
    Calendar1->OnCellColor = [this](QObject* sender, TDateTime date, TColor& color) {
        Calendar1CellColor(sender, date, color);
    };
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
    setWindowTitle(QStringLiteral("Dayleaf 1.3 \u2013 by its authors"));
    FEvents = std::make_unique<TEvents>();
    // Each file on its own: one that cannot be read must not cost the other.
    LoadEvents();
    LoadNotes();
    NoteEventsOnDisk();
    FMinimizeHooked = true;
    Calendar1Change(this);
}

void TMainForm::LoadEvents()
{
    if (!QFileInfo(kEventsFile).isFile()) {
        CreateEmptyFile(kEventsFile);
        return;
    }
    FEventsUnreadable = !RunHandler([&] { FEvents->LoadFromFile(kEventsFile); });
    FEventsEncoding = FEvents->Encoding();
}

void TMainForm::LoadNotes()
{
    if (!QFileInfo(kNotesFile).isFile()) {
        CreateEmptyFile(kNotesFile);
        FNotesBase.Set(kNotesFile, {});
        return;
    }
    FNotesUnreadable = !RunHandler([&] {
        const QByteArray bytes = ReadNotesFile(kNotesFile);
        TNotesText notes = ParseNotes(bytes);
        NotesMemo->setPlainText(notes.Text);
        FNotesShown = TMemoLines::MemoText(NotesMemo);
        FNotesEncoding = notes.Encoding;
        FNotesBase.Set(kNotesFile, bytes);
    });
}

void TMainForm::FormDestroy(QObject*)
{
    FEvents.reset();
}

void TMainForm::SaveEvents()
{
    SaveEventsFor(Calendar1->SelectedDate());
}

void TMainForm::SaveEventsFor(TDateTime date)
{
    // The memo holds Unicode; a character the file's encoding lacks switches the whole
    // store to UTF-8 rather than losing it.
    if (!EncodeText(TMemoLines::MemoText(EventsMemo), FEvents->Encoding()))
        FEvents->ConvertToUtf8();
    FEventsEncoding = FEvents->Encoding();
    const bool merge = FMemoStale;
    if (merge) {
        TStringList merged;
        for (const QString& line : MergedMemoLines(date))
            merged.Add(EncodeText(line, FEvents->Encoding()).value_or(line.toUtf8()));
        FEvents->SetEvents(merged, date);
    } else {
        TMemoLines lines(EventsMemo, &FEventsEncoding);
        FEvents->SetEvents(lines, date);
        FMemoBase = MemoTextLines(EventsMemo);
    }
    // From here the store holds the typing, whatever becomes of the file.
    EventsMemo->document()->setModified(false);
    FEventsUnsaved = true;
    if (merge) {
        FMemoStale = false;
        if (date == FMemoDate)
            FillEventsMemo();
    }
    if (FEventsUnreadable)
        throw Exception(NotOverwrittenMessage(kEventsFile));
    FEvents->SaveToFile(kEventsFile);
    FEventsUnsaved = false;
    NoteEventsOnDisk();
}

void TMainForm::SaveNotes()
{
    if (FNotesUnreadable)
        throw Exception(NotOverwrittenMessage(kNotesFile));
    // Another writer changed the file since we read or wrote it: with nothing typed here,
    // theirs is the text; with typing on both sides, theirs is kept beside ours.
    const TNotesBase::TDisk disk = FNotesBase.Look(kNotesFile);
    QString conflictCopy;
    if (disk.Changed && !disk.Missing) {
        if (!NotesTyped()) {
            TakeNotesFromDisk(disk);
            return;
        }
        conflictCopy = KeepConflictCopy(kNotesFile, disk.Bytes, QDateTime::currentDateTime());
    }
    const QString text = TMemoLines::MemoText(NotesMemo);
    TTextEncoding encoding = FNotesEncoding;
    const QByteArray bytes = NotesBytes(text, encoding);
    WriteWholeFile(kNotesFile, bytes);
    FNotesEncoding = encoding;
    FNotesBase.Set(kNotesFile, bytes);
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
    TMemoLines lines(EventsMemo, &FEventsEncoding);
    FEvents->GetEvents(lines, Calendar1->SelectedDate());
    FMemoDate = Calendar1->SelectedDate();
    EventsMemo->document()->setModified(false);
    FMemoBase = MemoTextLines(EventsMemo);
    FMemoStale = false;
    if (isActiveWindow())
        EventsMemo->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = EventsMemo->textCursor();
    cursor.movePosition(QTextCursor::Start);
    EventsMemo->setTextCursor(cursor);
    EventsMemo->ensureCursorVisible();
    ShowMonthYear();
    if (failedSave)
        std::rethrow_exception(failedSave);
}

void TMainForm::ShowMonthYear()
{
    MonthComboBox->setCurrentIndex(Calendar1->Month() - 1);
    YearSpinEdit->SetValue(Calendar1->Year());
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
}

void TMainForm::Calendar1CellColor(QObject*, TDateTime date, TColor& color)
{
    if (date == Date()) {
        color = clRed;
        return;
    }
    switch (FEvents->EventKind(date)) {
    case 1:
        color = clAqua;
        break;
    case 2:
        color = clLime;
        break;
    default:
        break;
    }
}

bool TMainForm::MayClose(bool toStderr)
{
    const bool saved = RunHandler([&] {
        try {
            if (FEventsUnreadable) {
                // Keep what was typed in the store, then skip the file.
                TMemoLines lines(EventsMemo, &FEventsEncoding);
                FEvents->SetEvents(lines, Calendar1->SelectedDate());
            } else {
                SaveEvents();
            }
            if (!FNotesUnreadable)
                SaveNotes();
        } catch (const std::exception& error) {
            if (toStderr)
                WriteErrorToStderr(ExceptionMessage(error));
            throw;
        }
    });
    TellNotesConflict(toStderr, false);
    return saved && ConfirmUnsavedFiles(toStderr);
}

bool TMainForm::ConfirmUnsavedFiles(bool toStderr)
{
    QStringList files;
    if (FEventsUnreadable)
        files << kEventsFile;
    if (FNotesUnreadable)
        files << kNotesFile;
    if (files.isEmpty())
        return true;
    const QString message =
        QStringLiteral("%1 could not be read when Dayleaf started and %2 not been "
                       "overwritten: what was typed into it in this session is not saved.")
            .arg(files.join(QLatin1String(" and ")),
                 files.size() > 1 ? QLatin1String("have") : QLatin1String("has"));
    if (toStderr) {
        WriteErrorToStderr(message);
        return true;
    }
    return QMessageBox::warning(this, QGuiApplication::applicationDisplayName(),
                                message + QStringLiteral("\n\nClose Dayleaf anyway?"),
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

void TMainForm::EndSession()
{
    if (!MayClose(true))
        return;
    FCloseApproved = true;
    close();
    QCoreApplication::quit();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    const bool canClose = FCloseApproved || MayClose(false);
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
                    TellNotesConflict(false, true);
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
    FWatcher = new TDiaryWatcher(QDir::currentPath(), {kEventsFile, kNotesFile}, this);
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
            // Typing is never replaced under the user's hands: it is merged at its save.
            if (EventsMemo->document()->isModified())
                FMemoStale = true;
            else
                FillEventsMemo();
        }
    } catch (const std::exception&) {
    }
    try {
        RefreshNotes();
    } catch (const std::exception&) {
    }
}

// Stand-in until the store refreshes itself (re-reading the file and merging its own unsaved
// lines on top): reloads when the file is no longer what was last read or written here, and
// never while the store holds lines that a failed save could not write.
bool TMainForm::RefreshEventsStore()
{
    if (FEventsUnreadable || FEventsUnsaved)
        return false;
    const TFileStamp now = TFileStamp::Of(kEventsFile);
    if (now == FEventsStamp || !now.Exists)
        return false;
    FEvents->LoadFromFile(kEventsFile);
    FEventsEncoding = FEvents->Encoding();
    FEventsStamp = now;
    return true;
}

void TMainForm::NoteEventsOnDisk()
{
    FEventsStamp = TFileStamp::Of(kEventsFile);
}

void TMainForm::FillEventsMemo()
{
    ReplaceMemoText(EventsMemo, [this] {
        TMemoLines lines(EventsMemo, &FEventsEncoding);
        FEvents->GetEvents(lines, FMemoDate);
    });
    FMemoBase = MemoTextLines(EventsMemo);
    FMemoStale = false;
}

QStringList TMainForm::MergedMemoLines(TDateTime date) const
{
    TStringList day;
    FEvents->GetEvents(day, date);
    QStringList theirs;
    for (int i = 0; i < day.Count(); ++i)
        theirs << DecodeText(day.Get(i), FEvents->Encoding());
    return MergeDayLines(FMemoBase, MemoTextLines(EventsMemo), theirs);
}

void TMainForm::RefreshNotes()
{
    if (FNotesUnreadable || NotesTyped())
        return;
    const TNotesBase::TDisk disk = FNotesBase.Look(kNotesFile);
    if (disk.Changed && !disk.Missing)
        TakeNotesFromDisk(disk);
}

void TMainForm::TakeNotesFromDisk(const TNotesBase::TDisk& disk)
{
    const TNotesText notes = ParseNotes(disk.Bytes);
    ReplaceMemoText(NotesMemo, [&] { NotesMemo->setPlainText(notes.Text); });
    FNotesShown = TMemoLines::MemoText(NotesMemo);
    FNotesEncoding = notes.Encoding;
    FNotesBase.Accept(disk);
}

bool TMainForm::NotesTyped() const
{
    return TMemoLines::MemoText(NotesMemo) != FNotesShown;
}

void TMainForm::TellNotesConflict(bool toStderr, bool later)
{
    if (FNotesConflictCopy.isEmpty())
        return;
    const QString message =
        QStringLiteral("%1 was changed by another program while you were typing in it. "
                       "Your notes are saved in %1; the other text is kept unchanged in "
                       "\"%2\".")
            .arg(kNotesFile, QFileInfo(FNotesConflictCopy).fileName());
    FNotesConflictCopy.clear();
    if (toStderr) {
        WriteErrorToStderr(message);
        return;
    }
    const auto show = [this, message] {
        QMessageBox::information(this, QGuiApplication::applicationDisplayName(), message);
    };
    if (later)
        QTimer::singleShot(0, this, show);
    else
        show();
}

void TMainForm::TodayChanged()
{
    // The today mark is worked out while painting.
    Calendar1->update();
}
