#include "Main.h"

#include "CalendarSettings.h"
#include "DateText.h"
#include "DiaryFiles.h"
#include "Memo.h"
#include "MyCalendar.h"
#include "NotesFile.h"
#include "ScreenPlace.h"
#include "SpinButton.h"
#include "SpinEdit.h"
#include "Tray.h"
#include "WeekNumbers.h"
#include "WindowReminders.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdio>

namespace {

// Where the month list and the year field stand; their labels stay clear of them.
constexpr QRect kMonthBox{42, 2, 89, 21};
constexpr QRect kYearBox{194, 2, 49, 22};

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    // Labels fit their text, as the given widths fit it in the original font.
    label->adjustSize();
    return label;
}

// A label beside its control that a translation made longer moves back from it.
void KeepBeside(QLabel* label, QRect control)
{
    constexpr int kGap = 2;
    const int over = label->geometry().right() + kGap - control.x();
    if (over > 0)
        label->move(label->x() - over, label->y());
}

TMemo* MakeMemo(QWidget* parent, const char* name, QRect geometry)
{
    auto* memo = new TMemo(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setGeometry(geometry); // placed again by the window, as every control
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    return memo;
}

} // namespace

QFont TMainForm::WindowFont()
{
    // The stand-in for an 8-point "MS Sans Serif" at 96 dots per inch.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("sans-serif")});
    font.setPixelSize(11);
    return font;
}

void TMainForm::BuildForm()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Dayleaf"));
    setFont(WindowFont());
    setFixedSize(411, ClientHeight);
    // The form's own place, unless a large scale on a small screen would put it off there.
    PlaceOnScreen(this, QPoint(330, 270));

    Label1 = MakeLabel(this, "Label1", tr("Month:"), {2, 6, 33, 13});
    Label2 = MakeLabel(this, "Label2", tr("Year:"), {162, 7, 25, 13});
    Label3 = MakeLabel(this, "Label3", tr("Events for the selected day:"), {2, 143, 132, 13});
    Label4 = MakeLabel(this, "Label4", tr("Notes / Ideas / Tasks:"), {247, 7, 108, 13});

    MonthComboBox = new QComboBox(this);
    MonthComboBox->setObjectName(QStringLiteral("MonthComboBox"));
    Place(MonthComboBox, kMonthBox);
    for (int month = 1; month <= 12; ++month)
        MonthComboBox->addItem(MonthName(month));
    MonthComboBox->setMaxVisibleItems(8);
    MonthComboBox->setCurrentIndex(-1);

    YearSpinEdit = new TSpinEdit(this);
    YearSpinEdit->setObjectName(QStringLiteral("YearSpinEdit"));
    Place(YearSpinEdit, kYearBox);
    YearSpinEdit->SetIncrement(-1);

    EventsMemo = MakeMemo(this, "EventsMemo", {2, 158, 241, 57});
    Place(EventsMemo, EventsMemo->geometry());

    Calendar1 = new TMyCalendar(this);
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    const TCalendarSettings settings =
        ReadCalendarSettings(TWindowReminders::SettingsFileName(), QLocale());
    for (const QString& problem : settings.Problems)
        std::fprintf(stderr, "dayleaf: %s\n", problem.toLocal8Bit().constData());
    Calendar1->SetStartOfWeek(settings.FirstDay);
    WeekNumbers1 = new TWeekNumbers(Calendar1, this);
    WeekNumbers1->setVisible(settings.WeekNumbers);

    SpinButton1 = new TSpinButton(this);
    SpinButton1->setObjectName(QStringLiteral("SpinButton1"));
    Place(SpinButton1, {135, 3, 17, 20});

    TMemo* notes = MakeMemo(this, "NotesMemo", {247, 26, 161, 189});
    // What the pad holds, the next start loads: no character saves as more than 3 bytes.
    notes->SetCapacity(kNotesCapacity, 3, [this](const QString& text) {
        return NotesByteCount(text, FFiles.NotesEncoding);
    });
    NotesMemo = notes;
    Place(NotesMemo, NotesMemo->geometry());

    FlipButton = new QPushButton(QStringLiteral("-"), this);
    FlipButton->setObjectName(QStringLiteral("FlipButton"));
    Place(FlipButton, {230, 142, 13, 14});

    Tray1 = new TTray(this);
    Tray1->SetWeekNumbers(settings.WeekNumbers);
    KeepBeside(Label1, kMonthBox);
    KeepBeside(Label2, kYearBox);
    for (QLabel* label : {Label1, Label2, Label3, Label4})
        Place(label, label->geometry());
    PlaceCalendar();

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
    MonthComboBox->setAccessibleName(tr("Month"));
    YearSpinEdit->setAccessibleName(tr("Year"));
    NotesMemo->setAccessibleName(tr("Notes, ideas and tasks"));
    SpinButton1->UpButton()->setAccessibleName(tr("Previous month"));
    SpinButton1->DownButton()->setAccessibleName(tr("Next month"));
    // The year field counts down: its up arrow goes to the year before.
    YearSpinEdit->Button()->UpButton()->setAccessibleName(tr("Previous year"));
    YearSpinEdit->Button()->DownButton()->setAccessibleName(tr("Next year"));
}

void TMainForm::Place(QWidget* control, QRect rect)
{
    for (auto& [placed, where] : FPlaces) {
        if (placed == control) {
            where = rect;
            PlaceControls();
            return;
        }
    }
    FPlaces.emplace_back(control, rect);
    PlaceControls();
}

void TMainForm::PlaceControls()
{
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    for (const auto& [control, rect] : FPlaces) {
        QRect shown = rect;
        if (mirrored)
            shown.moveLeft(width() - rect.x() - rect.width());
        control->setGeometry(shown);
    }
}

void TMainForm::PlaceCalendar()
{
    // The column takes its room from the grid, whose cells stay wide enough for two digits.
    constexpr int kWeekColumn = 20;
    const bool weeks = !WeekNumbers1->isHidden();
    const int left = weeks ? 2 + kWeekColumn : 2;
    Place(WeekNumbers1, {2, 26, kWeekColumn, 113});
    Place(Calendar1, {left, 26, 243 - left, 113});
}

bool TMainForm::WeekNumbersShown() const
{
    return !WeekNumbers1->isHidden();
}

void TMainForm::SetWeekNumbers(bool on)
{
    Tray1->SetWeekNumbers(on);
    if (on == WeekNumbersShown())
        return;
    WeekNumbers1->setVisible(on);
    PlaceCalendar();
    if (!SaveWeekNumbers(TWindowReminders::SettingsFileName(), on))
        std::fprintf(stderr, "dayleaf: %s\n",
                     tr("the setting of the week numbers cannot be saved in %1")
                         .arg(TWindowReminders::SettingsFileName())
                         .toLocal8Bit()
                         .constData());
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    PlaceControls();
    QWidget::resizeEvent(event);
}
