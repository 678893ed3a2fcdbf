#include "Main.h"

#include "DiaryFiles.h"
#include "Memo.h"
#include "MyCalendar.h"
#include "NotesFile.h"
#include "ScreenPlace.h"
#include "SpinButton.h"
#include "SpinEdit.h"
#include "Tray.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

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
}
