#include "Events.h"

#include "StrUtils.h"

namespace {

bool Digit(char c)
{
    return c >= '0' && c <= '9';
}

int Number(QByteArrayView text)
{
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// "mm-dd" of some real date (29 February included): month * 100 + day, else 0.
int MonthDayKey(QByteArrayView text)
{
    if (text.size() != 5 || !Digit(text[0]) || !Digit(text[1]) || text[2] != '-' ||
        !Digit(text[3]) || !Digit(text[4]))
        return 0;
    const int month = Number(text.first(2));
    const int day = Number(text.sliced(3));
    if (month < 1 || month > 12 || day < 1 || day > DaysInAMonth(2000, month))
        return 0;
    return month * 100 + day;
}

// The date whose date text the prefix is, as a day number.
bool DateOfText(QByteArrayView prefix, int& serial)
{
    if (prefix.size() != 10 || prefix[4] != '-' || prefix[7] != '-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!Digit(prefix[i]))
            return false;
    }
    TDateTime date = 0;
    if (!TryEncodeDate(Number(prefix.first(4)), Number(prefix.sliced(5, 2)),
                       Number(prefix.sliced(8, 2)), date))
        return false;
    serial = int(date);
    return true;
}

bool YearlyPrefix(QByteArrayView prefix)
{
    return Trim(prefix).size() == 5;
}

bool OnDate(QByteArrayView line, const QByteArray& dateText)
{
    const QByteArrayView prefix = FirstChars(line, 10);
    if (YearlyPrefix(prefix))
        return Chars6To10(prefix) == Chars6To10(dateText);
    return prefix == QByteArrayView(dateText);
}

int MonthDayOf(TDateTime date)
{
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return m * 100 + d;
}

} // namespace

bool IsYearlyLine(const QByteArray& line)
{
    return YearlyPrefix(FirstChars(line, 10));
}

TEvents::TEvents()
{
    SetSorted(true);
}

TEvents::TEvents(const TCollation& collation) : TStringList(collation)
{
    SetSorted(true);
}

bool TEvents::EventOnDate(const QByteArray& line, TDateTime date) const
{
    return OnDate(line, DateText(date));
}

void TEvents::DeleteEvents(TDateTime date)
{
    if (Sorted() && !FYearly.contains(MonthDayOf(date)) && !FDated.contains(int(date)))
        return;
    const QByteArray dateText = DateText(date);
    DeleteWhere([&](QByteArrayView line) { return OnDate(line, dateText); });
}

void TEvents::AddEvent(const QByteArray& typed, TDateTime date)
{
    // The file cannot hold a NUL: reading stops there, and every later line would be lost.
    QByteArray text = typed;
    text.removeIf([](char c) { return c == '\0'; });
    if (Trim(text).isEmpty())
        return;
    QByteArray line = DateText(date);
    if (text.startsWith('*'))
        line.replace(0, 5, "     ");
    line += ' ';
    line += text;
    Add(line);
}

void TEvents::AddEvents(const TStrings& lines, TDateTime date)
{
    const int count = lines.Count();
    for (int i = 0; i < count; ++i)
        AddEvent(lines.Get(i), date);
}

void TEvents::SetEvents(const TStrings& lines, TDateTime date)
{
    DeleteEvents(date);
    AddEvents(lines, date);
}

void TEvents::GetEvents(TStrings& lines, TDateTime date) const
{
    const QByteArray dateText = DateText(date);
    const int count = TStringList::Count();
    for (int i = 0; i < count; ++i) {
        const QByteArrayView line = Line(i);
        if (OnDate(line, dateText))
            lines.Add(RemoveFirst11(line).toByteArray());
    }
}

unsigned TEvents::EventKind(TDateTime date) const
{
    if (!Sorted())
        return ScanEventKind(date);
    if (FYearly.value(MonthDayOf(date)) > 0)
        return 2;
    if (FDated.value(int(date)) > 0)
        return 1;
    return 0;
}

unsigned TEvents::ScanEventKind(TDateTime date) const
{
    const QByteArray dateText = DateText(date);
    const int count = TStringList::Count();
    for (int i = 0; i < count; ++i) {
        const QByteArrayView line = Line(i);
        if (OnDate(line, dateText))
            return YearlyPrefix(FirstChars(line, 10)) ? 2 : 1;
    }
    return 0;
}

void TEvents::Tally(QByteArrayView line, int delta)
{
    const QByteArrayView prefix = FirstChars(line, 10);
    QHash<int, int>* counts = nullptr;
    int key = 0;
    if (YearlyPrefix(prefix)) {
        key = MonthDayKey(Chars6To10(prefix));
        if (key != 0)
            counts = &FYearly;
    } else if (DateOfText(prefix, key)) {
        counts = &FDated;
    }
    if (!counts)
        return;
    int& n = (*counts)[key];
    n += delta;
    if (n <= 0)
        counts->remove(key);
}

void TEvents::LineAdded(QByteArrayView line)
{
    Tally(line, +1);
}

void TEvents::LineRemoved(QByteArrayView line)
{
    Tally(line, -1);
}

void TEvents::LinesReset()
{
    FYearly.clear();
    FDated.clear();
    const int count = TStringList::Count();
    for (int i = 0; i < count; ++i)
        Tally(Line(i), +1);
}
