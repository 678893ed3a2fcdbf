/*
 * Brings subscribed events into the window's grid, list and tray tip. MakeFeeds wires the reader,
 * StartAfterShown names the wanted days and starts it, and each Changed signal runs FeedsChanged,
 * which refreshes what is on screen. The list is built on the first subscription seen and
 * afterwards only shown or hidden. MakeFeeds has to come before StartAfterShown, which uses FFeeds
 * unchecked.
 */
#include "Main.h"

#include "DateText.h"
#include "ErrorReport.h"
#include "MyCalendar.h"
#include "WindowFeeds.h"
#include "WindowReminders.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

void TMainForm::MakeFeeds()
{
    FFeeds = new TWindowFeeds(QDir::currentPath(), this);
    connect(FFeeds, &TWindowFeeds::Changed, this, [this] { RunHandler([&] { FeedsChanged(); }); });
    Calendar1->OnCellSubscribed = [this](QObject*, TDateTime date) {
        return FFeeds->CountOn(date);
    };
}

void TMainForm::StartAfterShown()
{
    // Single-shot: the first Changed starts the reminders, later ones only refresh the window.
    // Connected before Start, so that an early signal is not missed.
    connect(FFeeds, &TWindowFeeds::Changed, FReminders, &TWindowReminders::Start,
            Qt::SingleShotConnection);
    ShowFeedDays();
    FFeeds->Start();
}

void TMainForm::ShowFeedDays()
{
    const int year = Calendar1->Year(), month = Calendar1->Month();
    // For February 2024 the range is the 1st to the 29th. Today goes along separately, since the
    // month shown may be another one.
    FFeeds->SetDays(EncodeDate(year, month, 1),
                    EncodeDate(year, month, Calendar1->DaysInMonth(year, month)), Date());
}

void TMainForm::FeedsChanged()
{
    if (FFeeds->Read().Subscriptions > 0 && !SubscribedList)
        MakeSubscribedList();
    if (SubscribedList) {
        // The last subscription gone, the window is as it was without any.
        const bool shown = FFeeds->Read().Subscriptions > 0;
        Label5->setVisible(shown);
        SubscribedList->setVisible(shown);
        setFixedHeight(ClientHeight + (shown ? SubscribedHeight : 0));
        // Reads the height just set, so it must follow setFixedHeight: 291 - 26 - 2 gives 263
        // pixels with the list, 217 - 26 - 2 gives 189 without.
        NotesMemo->resize(NotesMemo->width(), height() - NotesMemo->y() - 2);
    }
    Calendar1->update();
    ShowSubscribedDay();
    UpdateTrayTip();
}

void TMainForm::MakeSubscribedList()
{
    Label5 = new QLabel(QCoreApplication::translate("TMainForm", "Subscribed calendars:"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->move(2, ClientHeight);
    Label5->adjustSize();
    Place(Label5, Label5->geometry());
    SubscribedList = new QListWidget(this);
    SubscribedList->setObjectName(QStringLiteral("SubscribedList"));
    // Top 231 and height 58 end the list at 289, two pixels above the bottom of the 291-pixel
    // window.
    Place(SubscribedList, {2, ClientHeight + 14, EventsMemo->width(), SubscribedHeight - 16});
    // Read-only: nothing to select or edit, but each line can be reached and read aloud.
    SubscribedList->setSelectionMode(QAbstractItemView::NoSelection);
    SubscribedList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SubscribedList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SubscribedList->setFocusPolicy(Qt::TabFocus);
    Label5->setBuddy(SubscribedList);
    setTabOrder(EventsMemo, SubscribedList);
    setTabOrder(SubscribedList, Calendar1);
    UpdateAccessibleNames();
}

void TMainForm::ShowSubscribedDay()
{
    if (!SubscribedList)
        return;
    SubscribedList->clear();
    SubscribedList->addItems(SubscribedTexts(Calendar1->SelectedDate()));
}

QStringList TMainForm::SubscribedTexts(TDateTime date) const
{
    QStringList texts;
    // Callers may ask before MakeFeeds has run; they get an empty list.
    if (!FFeeds)
        return texts;
    for (const TShownFeedEvent& event : FFeeds->EventsOn(date))
        texts << TWindowFeeds::ShownText(event);
    return texts;
}
