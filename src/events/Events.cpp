#include "Events.h"

#include "Collation.h"
#include "DiaryLock.h"
#include "Encoding.h"
#include "EventLine.h"
#include "Files.h"
#include "KeptCopy.h"
#include "StrUtils.h"
#include "Translations.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// Long enough for the file clock to tick past a save on every usual file system.
constexpr int kSettleWaitMs = 50;
int MonthDayOf(TDateTime date)
{
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return MonthDayKey(m, d);
}

} // namespace

bool IsYearlyLine(const QByteArray& line)
{
    return IsYearlyLine(StdView(line));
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
    return IsEventOfDate(StdView(line), StdView(DateText(date)));
}

void TEvents::DeleteEvents(TDateTime date)
{
    if (Sorted() && !Yearly().Contains(MonthDayOf(date)) && !Dated().Contains(int(date)))
        return;
    const QByteArray dateText = DateText(date);
    DeleteWhere(
        [&](QByteArrayView line) { return IsEventOfDate(StdView(line), StdView(dateText)); });
}

namespace {

// The line AddEvent stores for a typed text; false when it stores none.
bool EventLine(const QByteArray& typed, TDateTime date, QByteArray& line)
{
    // The file cannot hold a NUL: reading stops there, and every later line would be lost.
    QByteArray text = typed;
    text.removeIf([](char c) { return c == '\0'; });
    if (Trim(text).isEmpty())
        return false;
    line = DateText(date);
    if (text.startsWith('*'))
        line.replace(0, 5, "     ");
    line += ' ';
    line += text;
    return true;
}

QList<QByteArray> EventLines(const TStrings& lines, TDateTime date)
{
    const int count = lines.Count();
    QList<QByteArray> built;
    built.reserve(count);
    for (int i = 0; i < count; ++i) {
        QByteArray line;
        if (EventLine(lines.Get(i), date, line))
            built.append(line);
    }
    return built;
}

} // namespace

void TEvents::AddEvent(const QByteArray& typed, TDateTime date)
{
    QByteArray line;
    if (EventLine(typed, date, line))
        Add(line);
}

// All at once: a day of hundreds of events costs one pass over a large list, not one
// shift of its tail per event.
void TEvents::AddEvents(const TStrings& lines, TDateTime date)
{
    AddLines(EventLines(lines, date));
}

void TEvents::AddEvents(const QList<std::pair<QByteArray, TDateTime>>& events)
{
    QList<QByteArray> built;
    built.reserve(events.size());
    for (const auto& [typed, date] : events) {
        QByteArray line;
        if (EventLine(typed, date, line))
            built.append(line);
    }
    AddLines(std::move(built));
}

void TEvents::SetEvents(const TStrings& lines, TDateTime date)
{
    QList<QByteArray> wanted = EventLines(lines, date);
    if (!Sorted()) {
        DeleteEvents(date);
        AddLines(std::move(wanted));
        return;
    }
    SortKeepingFirst(wanted);
    const std::vector<qsizetype> day = DayLines(date);
    // Leaving a memo with nothing typed changes no line, and so leaves nothing to save.
    if (qsizetype(day.size()) == wanted.size() &&
        std::equal(
            day.begin(), day.end(), wanted.cbegin(),
            [this](qsizetype index, const QByteArray& line) { return Line(int(index)) == line; }))
        return;
    ReplaceLines(day, wanted);
}

// Ordered by ranks, every yearly line written with five blanks: a date's lines are the
// ones that start with its date text or with five blanks and its month-day, and each kind
// stands together in the store.
bool TEvents::DaysFoundByHalves() const
{
    CountDays();
    return OrderedByRanks() && FOddYearly == 0;
}

void TEvents::AddLinesStartingWith(QByteArrayView prefix, std::vector<qsizetype>& day) const
{
    const TCollation& collation = Collation();
    int lo = 0, hi = TStringList::Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (collation.CompareAscii(Line(mid), prefix) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Blanks, digits and hyphens have no case: equal ranks are equal bytes.
    for (int i = lo; i < TStringList::Count() && Line(i).startsWith(prefix); ++i)
        day.push_back(i);
}

// The indexes of the date's lines, in store order.
std::vector<qsizetype> TEvents::DayLines(TDateTime date) const
{
    std::vector<qsizetype> day;
    const bool yearly = Yearly().Contains(MonthDayOf(date));
    const bool dated = Dated().Contains(int(date));
    if (!yearly && !dated)
        return day;
    const QByteArray dateText = DateText(date);
    if (DaysFoundByHalves()) {
        if (yearly)
            AddLinesStartingWith(QByteArray("     ").append(MonthDay(dateText)), day);
        if (dated)
            AddLinesStartingWith(dateText, day);
        std::sort(day.begin(), day.end());
        return day;
    }
    const int count = TStringList::Count();
    for (int i = 0; i < count; ++i) {
        if (IsEventOfDate(StdView(Line(i)), StdView(dateText)))
            day.push_back(i);
    }
    return day;
}

void TEvents::GetEvents(TStrings& lines, TDateTime date) const
{
    if (DaysFoundByHalves()) {
        for (const qsizetype index : DayLines(date))
            lines.Add(EventText(Line(int(index))).toByteArray());
        return;
    }
    const QByteArray dateText = DateText(date);
    const int count = TStringList::Count();
    for (int i = 0; i < count; ++i) {
        const QByteArrayView line = Line(i);
        if (IsEventOfDate(StdView(line), StdView(dateText)))
            lines.Add(EventText(line).toByteArray());
    }
}

TEventKind TEvents::EventKind(TDateTime date) const
{
    if (!Sorted())
        return ScanEventKind(date);
    if (Yearly().Value(MonthDayOf(date)) > 0)
        return ekYearly;
    if (Dated().Value(int(date)) > 0)
        return ekDated;
    return ekNone;
}

TEventKind TEvents::ScanEventKind(TDateTime date) const
{
    const QByteArray dateText = DateText(date);
    const int count = TStringList::Count();
    for (int i = 0; i < count; ++i) {
        const QByteArrayView line = Line(i);
        if (IsEventOfDate(StdView(line), StdView(dateText)))
            return IsYearlyLine(StdView(line)) ? ekYearly : ekDated;
    }
    return ekNone;
}

void TEvents::Tally(QByteArrayView line, int delta, bool afresh) const
{
    if (!FCounted && !afresh)
        return; // counted with all the lines when first asked for
    const TLineDate day = LineDate(StdView(line));
    TDayCounts* counts = nullptr;
    int key = 0;
    if (day.Kind == TLineKind::Yearly) {
        key = MonthDayKey(day.Month, day.Day);
        counts = &FYearly;
        if (std::memcmp(line.data(), "     ", 5) != 0)
            FOddYearly += delta;
    } else if (TDateTime date = 0;
               day.Kind == TLineKind::Dated && TryEncodeDate(day.Year, day.Month, day.Day, date)) {
        key = int(date);
        counts = &FDated;
    }
    if (!counts)
        return;
    if (afresh)
        counts->Append(key, delta);
    else
        counts->Add(key, delta);
}

void TEvents::LineAdded(QByteArrayView line)
{
    FChanged = true;
    Tally(line, +1);
    Track(line, true);
}

void TEvents::LineRemoved(QByteArrayView line)
{
    FChanged = true;
    Tally(line, -1);
    Track(line, false);
}

qsizetype TEvents::Place(const QList<QByteArray>& lines, QByteArrayView line, bool& found) const
{
    const auto it = std::lower_bound(
        lines.begin(), lines.end(), line,
        [this](const QByteArray& a, QByteArrayView b) { return Compare(a, b) < 0; });
    found = it != lines.end() && Compare(*it, line) == 0;
    return it - lines.begin();
}

// The list holds one line of each text whatever its letter case, so each text has at most
// the base's line in FRemoved and the line now in FAdded. A line removed and added again
// with the same bytes is no change, nor is one added and removed again; added again in
// other letter case it is an edit, recorded as both, so that a merge puts it over theirs.
void TEvents::Track(QByteArrayView line, bool added)
{
    if (!FTracking || !FBaseKnown)
        return;
    bool found = false;
    if (added) {
        const qsizetype removedAt = Place(FRemoved, line, found);
        if (found && FRemoved[removedAt] == line) {
            FRemoved.removeAt(removedAt);
            return;
        }
        const qsizetype at = Place(FAdded, line, found);
        if (found)
            FAdded[at] = line.toByteArray();
        else
            FAdded.insert(at, line.toByteArray());
        return;
    }
    const qsizetype addedAt = Place(FAdded, line, found);
    if (found) {
        // Added since the base: the base's line, if any, is already recorded as removed.
        FAdded.removeAt(addedAt);
        return;
    }
    const qsizetype at = Place(FRemoved, line, found);
    if (!found)
        FRemoved.insert(at, line.toByteArray());
}

void TEvents::ForgetBase()
{
    FBaseKnown = false;
    FAdded.clear();
    FRemoved.clear();
}

void TEvents::SetBase(const TFileStamp& stamp, const QByteArray* content)
{
    FBaseKnown = true;
    if (content)
        FBase.Set(stamp, *content);
    else
        FBase.SetUnread(stamp);
}

void TEvents::LoadFromFile(const QString& fileName, QByteArray* bytesRead)
{
    // The stat comes first: a write between it and the read makes the base look older
    // than the lines, which costs a needless merge later, never a lost line.
    const TFileStamp stamp = TFileStamp::Of(fileName);
    const QByteArray data = ReadFileForLoad(fileName);
    TStringList::LoadFromBytes(data);
    FAdded.clear();
    FRemoved.clear();
    FChanged = !SavesAsLoaded();
    SetBase(stamp, &data);
    NoteRead(data, IgnoredBytes() > 0);
    if (bytesRead)
        *bytesRead = data;
}

void TEvents::LoadFromBytes(const QByteArray& data)
{
    TStringList::LoadFromBytes(data);
    ForgetBase();
    NoteRead({}, false);
}

void TEvents::Clear()
{
    TStringList::Clear();
    ForgetBase();
    NoteRead({}, false);
}

void TEvents::NoteRead(const QByteArray& data, bool damaged)
{
    FDamaged = damaged;
    FDamagedBytes = damaged ? data : QByteArray();
}

QString TEvents::DamageText(const QString& fileName)
{
    return TranslatedText("TEvents", "%1 holds a NUL byte, and Dayleaf reads it only up to there.")
        .arg(fileName);
}

QString TEvents::KeepDamaged(const QString& fileName)
{
    if (!FDamaged)
        return {};
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    const QDateTime now(QDate(year, month, day), QTime::currentTime());
    const QString copy = KeepDamagedCopy(fileName, FDamagedBytes, now);
    NoteRead({}, false);
    return DamageText(fileName) + u' ' +
           TranslatedText("TEvents", "The whole file is kept as \"%1\", beside it.")
               .arg(QFileInfo(copy).fileName());
}

bool TEvents::Differs(const TFileStamp& now, const QString& fileName) const
{
    return FBase.Differs(now, [&] { return ReadFileForLoad(fileName); });
}

bool TEvents::FileChanged(const QString& fileName) const
{
    return FBaseKnown && Differs(TFileStamp::Of(fileName), fileName);
}

// Reads the file (a missing one is empty) and puts on it what this store added and
// removed since the base; the file becomes the base, and the changes are counted anew
// against it. The lines are replaced only when all of that has succeeded.
bool TEvents::MergeFromDisk(const QString& fileName)
{
    const TFileStamp stamp = TFileStamp::Of(fileName);
    QByteArray data;
    if (stamp.Exists || !stamp.Known)
        data = ReadFileForLoad(fileName);
    TStringList merged;
    ShareOrder(merged);
    merged.SetSorted(true);
    merged.LoadFromBytes(data);
    const bool damaged = merged.IgnoredBytes() > 0;

    // Every line keeps its own bytes, whatever the encodings of the two sides.
    const QList<QByteArray>& added = FAdded;
    const QList<QByteArray>& removed = FRemoved;

    QList<QByteArray> stillRemoved;
    for (const QByteArray& line : removed) {
        int index = 0;
        if (merged.Find(line, index)) {
            merged.Delete(index);
            stillRemoved << line;
        }
    }
    QList<QByteArray> stillAdded;
    for (const QByteArray& line : added) {
        int index = 0;
        if (!merged.Find(line, index)) {
            merged.Add(line);
            stillAdded << line;
        }
    }

    const bool changed = !SameLines(merged);
    FTracking = false;
    SwapLines(merged);
    FTracking = true;
    FChanged = !SavesAsLoaded();
    FAdded.swap(stillAdded);
    FRemoved.swap(stillRemoved);
    for (QList<QByteArray>* lines : {&FAdded, &FRemoved})
        std::sort(lines->begin(), lines->end(),
                  [this](const QByteArray& a, const QByteArray& b) { return Compare(a, b) < 0; });
    SetBase(stamp, &data);
    NoteRead(data, damaged);
    return changed;
}

void TEvents::SaveToFile(const QString& fileName)
{
    // The file still as read or written last, and the lines still its bytes: writing them
    // again would change nothing, and clicking through the days should cost no disk work.
    // Another writer after the stat makes no difference: the next save merges. A file that
    // could not be written is still reported, as the write would.
    if (FBaseKnown && !FChanged && FBase.Stamp().Exists && MayWriteFile(fileName) &&
        !Differs(TFileStamp::Of(fileName), fileName))
        return;
    TDiaryLock lock(TDiaryLock::FolderOf(fileName));
    if (FBaseKnown && Differs(TFileStamp::Of(fileName), fileName))
        MergeFromDisk(fileName);
    // The bytes after a NUL are kept whole before the first save that drops them.
    if (FDamaged) {
        const QString notice = KeepDamaged(fileName);
        FDamageNotice += (FDamageNotice.isEmpty() ? QString() : QStringLiteral(" ")) + notice;
    }
    TStringList::SaveToFile(fileName);
    FAdded.clear();
    FRemoved.clear();
    FChanged = false;
    // Still under the lock: once the file clock has moved on, the next writer's stamp
    // cannot equal ours, and the stat alone tells its save from ours.
    TFileStamp stamp = TFileStamp::Of(fileName);
    if (stamp.WaitSettled(kSettleWaitMs)) {
        SetBase(stamp, nullptr);
        return;
    }
    QByteArray written;
    try {
        written = ReadFileForLoad(fileName);
    } catch (const Exception&) {
        SetBase(stamp, nullptr); // compares as changed: the next save merges
        return;
    }
    SetBase(stamp, &written);
}

bool TEvents::Refresh(const QString& fileName)
{
    // Unchanged, the folder is not locked: the lock's file coming and going is a change of
    // the folder, which the window's watch would answer with another refresh, for ever.
    if (!FBaseKnown || !Differs(TFileStamp::Of(fileName), fileName))
        return false;
    TDiaryLock lock(TDiaryLock::FolderOf(fileName));
    if (!Differs(TFileStamp::Of(fileName), fileName))
        return false;
    return MergeFromDisk(fileName);
}

void TEvents::LinesReset()
{
    FYearly.Clear();
    FDated.Clear();
    FOddYearly = 0;
    FCounted = false;
}

void TEvents::CountDays() const
{
    if (FCounted)
        return;
    FYearly.Clear();
    FDated.Clear();
    FOddYearly = 0;
    // Sorted lines come in runs of one prefix (the events of one day): each run is tallied
    // once. Room for a day per line costs only address space where days are fewer.
    const int count = TStringList::Count();
    FDated.ReserveAscending(count);
    int runStart = 0;
    for (int i = 1; i <= count; ++i) {
        // Lines sorted at their load may lie all over its bytes: ask for each well ahead.
        if (i + 16 < count)
            __builtin_prefetch(Line(i + 16).data());
        const QByteArrayView first = Line(runStart);
        if (i < count && first.size() >= 10) {
            const QByteArrayView line = Line(i);
            if (line.size() >= 10 && std::memcmp(line.data(), first.data(), 10) == 0)
                continue;
        }
        Tally(first, i - runStart, true);
        runStart = i;
    }
    FCounted = true;
}
