#include "EventsBinding.h"

#include "DayMerge.h"
#include "Events.h"
#include "MemoFill.h"
#include "StringList.h"

#include <QHash>
#include <QPlainTextEdit>

namespace {

// The memo's lines as texts, a last empty line not counting.
QStringList MemoTextLines(const QPlainTextEdit* memo)
{
    QStringList lines = TMemoLines::MemoText(memo).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEventsBinding::TEventsBinding(QPlainTextEdit* memo, TEvents& store) : FMemo(memo), FStore(store) {}

void TEventsBinding::Show(TDateTime date)
{
    FMemo->clear();
    TMemoLines lines(FMemo, &FBytes);
    FBytes.Filled.clear();
    FStore.GetEvents(lines, date);
    FDate = date;
    FMemo->document()->setModified(false);
    // The fill is not the user's typing: undo must not take the day's events away.
    FMemo->document()->clearUndoRedoStacks();
    RememberFill();
}

void TEventsBinding::Refill()
{
    ReplaceMemoText(FMemo, [this] {
        FBytes.Filled.clear();
        TMemoLines lines(FMemo, &FBytes);
        FStore.GetEvents(lines, FDate);
    });
    RememberFill();
}

void TEventsBinding::RememberFill()
{
    FBase = MemoTextLines(FMemo);
    FDay = StoredDay(FDate);
}

void TEventsBinding::Store(TDateTime date)
{
    // Lines left as the refresh showed them keep their bytes; typed ones follow the file.
    FBytes.Typed = FStore.Encoding();
    if (date == FDate && BehindStore()) {
        // The memo laid over a day that changed under it: only its own changes count.
        TStringList merged;
        MergedLines(date, merged);
        FStore.SetEvents(merged, date);
        Refill();
    } else {
        TMemoLines lines(FMemo, &FBytes);
        FStore.SetEvents(lines, date);
        FBase = MemoTextLines(FMemo);
        if (date == FDate)
            FDay = StoredDay(date);
    }
}

QByteArrayList TEventsBinding::StoredDay(TDateTime date) const
{
    TStringList day;
    FStore.GetEvents(day, date);
    QByteArrayList lines;
    lines.reserve(day.Count());
    for (int i = 0; i < day.Count(); ++i)
        lines << day.Get(i);
    return lines;
}

bool TEventsBinding::BehindStore() const
{
    return StoredDay(FDate) != FDay;
}

void TEventsBinding::MergedLines(TDateTime date, TStrings& merged)
{
    TStringList day;
    FStore.GetEvents(day, date);
    // Their lines and the lines the memo was filled with keep their bytes; typed ones follow
    // the file.
    TLineBytes bytes = FBytes;
    QStringList theirs;
    for (int i = 0; i < day.Count(); ++i)
        theirs << bytes.Decode(day.Get(i));
    QHash<QString, int> seen;
    for (const QString& text : MergeDayLines(FBase, MemoTextLines(FMemo), theirs))
        merged.Add(bytes.Encode(text, seen[text]++));
    FBytes.Typed = bytes.Typed;
}
