#include "StringList.h"

#include "Collation.h"
#include "Files.h"
#include "Memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Made by fromRawData: no header of its own, the bytes belong to someone else. (A shared
// array is no view: it owns its bytes with others.)
bool IsView(const QByteArray& line)
{
    return !line.isEmpty() && !const_cast<QByteArray&>(line).data_ptr().d_ptr();
}

// The end of what a load reads: the first NUL, or the end of the data.
qsizetype DataEnd(const QByteArray& data)
{
    const void* nul = std::memchr(data.constData(), '\0', size_t(data.size()));
    return nul ? static_cast<const char*>(nul) - data.constData() : data.size();
}

// Where the next CR or LF stands at or after p, or end. Eight bytes at a time: lines are
// short, and a call of memchr for each of the two per line costs more than the search.
const char* NextLineEnd(const char* p, const char* end)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (hasZero(word ^ (kOnes * '\r')) | hasZero(word ^ (kOnes * '\n')))
            break;
        p += 8;
    }
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

// Lines of data[0, used) as views into it: CR or LF end a line; after it one CR, then one
// LF are skipped. used ends at the first NUL, which ends everything.
QList<QByteArray> SplitLines(const QByteArray& data, qsizetype start, qsizetype used)
{
    QList<QByteArray> lines;
    const char* p = data.constData() + start;
    const char* end = data.constData() + used;
    // Growing a list of a million lines step by step costs more than counting them first.
    lines.reserve(std::count(p, end, '\n') + 1);
    PrefaultBlock(lines.data(), size_t(lines.capacity()) * sizeof(QByteArray));
    while (p < end) {
        const char* stop = NextLineEnd(p, end);
        lines.append(QByteArray::fromRawData(p, stop - p));
        p = stop;
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
    }
    return lines;
}

// Windows-1252 only for data that has non-ASCII bytes and no line of non-ASCII UTF-8.
TTextEncoding EncodingForNewLines(QByteArrayView data, const QList<QByteArray>& lines)
{
    if (IsValidUtf8(data))
        return TTextEncoding::Utf8;
    for (const QByteArray& line : lines) {
        if (!IsAscii(line) && IsValidUtf8(line))
            return TTextEncoding::Utf8;
    }
    return TTextEncoding::Windows1252;
}

} // namespace

TStringList::TStringList() = default;

TStringList::TStringList(const TCollation& collation) : FCollation(&collation) {}

TStringList::~TStringList()
{
    FLines.clear(); // views go before the buffer they point into
}

// The user's collation is opened when a first comparison needs it: a new or empty diary
// starts without loading ICU's tables.
const TCollation& TStringList::Collation() const
{
    if (!FCollation)
        FCollation = &TCollation::User();
    return *FCollation;
}

int TStringList::Count() const
{
    return int(FLines.size());
}

QByteArray TStringList::Get(int index) const
{
    const QByteArray& line = FLines.at(index);
    return IsView(line) ? QByteArray(line.constData(), line.size()) : line;
}

int TStringList::Compare(QByteArrayView a, QByteArrayView b) const
{
    // Each line is read in its own encoding, so the order never depends on the others.
    return Collation().Compare(a, b, TTextEncoding::Utf8);
}

bool TStringList::Find(const QByteArray& line, int& index) const
{
    if (!FSorted) {
        for (int i = 0; i < Count(); ++i) {
            if (Compare(FLines[i], line) == 0) {
                index = i;
                return true;
            }
        }
        index = Count();
        return false;
    }
    int lo = 0, hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (Compare(FLines[mid], line) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < Count() && Compare(FLines[lo], line) == 0;
}

void TStringList::Add(const QByteArray& line)
{
    int index = Count();
    if (FSorted && Find(line, index))
        return;
    // An owning copy: the caller's array might itself be a view.
    QByteArray owned = IsView(line) ? QByteArray(line.constData(), line.size()) : line;
    FLines.insert(index, owned);
    NoteAdded(FLines[index]);
}

void TStringList::SortKeepingFirst(QList<QByteArray>& lines) const
{
    const auto less = [this](const QByteArray& a, const QByteArray& b) {
        return Compare(a, b) < 0;
    };
    std::stable_sort(lines.begin(), lines.end(), less);
    lines.erase(std::unique(lines.begin(), lines.end(),
                            [this](const QByteArray& a, const QByteArray& b) {
                                return Compare(a, b) == 0;
                            }),
                lines.end());
}

void TStringList::AddLines(QList<QByteArray> lines)
{
    if (!FSorted) {
        for (const QByteArray& line : std::as_const(lines))
            Add(line);
        return;
    }
    SortKeepingFirst(lines);
    ReplaceLines({}, lines);
}

// The lines are relocated as raw bytes, as QList itself moves them: a run of old lines
// moves once, by one memmove, straight to its final place.
static_assert(QTypeInfo<QByteArray>::isRelocatable);

void TStringList::ReplaceLines(const std::vector<qsizetype>& doomed, const QList<QByteArray>& lines)
{
    // Where each new line goes in the list as it stands. A line equal to one that stays is
    // not added; one equal to a doomed line takes its place.
    struct TAdd
    {
        QByteArray Line;
        qsizetype Place;
    };
    std::vector<TAdd> adds;
    adds.reserve(size_t(lines.size()));
    for (const QByteArray& line : lines) {
        const auto it = std::lower_bound(
            FLines.cbegin(), FLines.cend(), line,
            [this](const QByteArray& a, const QByteArray& b) { return Compare(a, b) < 0; });
        const qsizetype place = it - FLines.cbegin();
        if (it != FLines.cend() && Compare(*it, line) == 0 &&
            !std::binary_search(doomed.begin(), doomed.end(), place))
            continue;
        adds.push_back({IsView(line) ? QByteArray(line.constData(), line.size()) : line, place});
    }
    if (doomed.empty() && adds.empty())
        return;
    for (qsizetype index : doomed)
        LineRemoved(FLines.at(index));
    FSavesAsLoaded = false;

    // The kept old lines fall into runs between the places that change; each run shifts by
    // one distance.
    struct TRun
    {
        qsizetype From, Count, To;
    };
    std::vector<TRun> runs;
    std::vector<qsizetype> addedAt(adds.size());
    const qsizetype oldCount = FLines.size();
    const qsizetype newCount = oldCount - qsizetype(doomed.size()) + qsizetype(adds.size());
    size_t nextDoomed = 0, nextAdd = 0;
    qsizetype from = 0, to = 0;
    for (;;) {
        const qsizetype edit = std::min(nextDoomed < doomed.size() ? doomed[nextDoomed] : oldCount,
                                        nextAdd < adds.size() ? adds[nextAdd].Place : oldCount);
        if (edit > from) {
            runs.push_back({from, edit - from, to});
            to += edit - from;
            from = edit;
        }
        if (nextAdd < adds.size() && adds[nextAdd].Place == from)
            addedAt[nextAdd++] = to++;
        else if (nextDoomed < doomed.size() && doomed[nextDoomed] == from)
            ++nextDoomed, ++from;
        else
            break;
    }

    if (newCount > oldCount)
        FLines.resize(newCount); // null lines, which own nothing: overwritten freely
    QByteArray* data = FLines.data();
    for (qsizetype index : doomed)
        data[index].~QByteArray();
    const auto move = [data](const TRun& run) {
        std::memmove(static_cast<void*>(data + run.To), static_cast<const void*>(data + run.From),
                     size_t(run.Count) * sizeof(QByteArray));
    };
    // Runs moving to the front go first, front to back, then those moving to the back, back
    // to front: no run lands on one that has yet to move.
    for (const TRun& run : runs) {
        if (run.To < run.From)
            move(run);
    }
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (run->To > run->From)
            move(*run);
    }
    for (size_t i = 0; i < adds.size(); ++i)
        new (data + addedAt[i]) QByteArray(adds[i].Line);
    if (newCount < oldCount) {
        // What is left past the end was moved away or destroyed: empty it before the
        // list destroys it.
        for (qsizetype index = newCount; index < oldCount; ++index)
            new (data + index) QByteArray();
        FLines.resize(newCount);
    }
    for (const TAdd& add : adds)
        NoteAdded(add.Line);
}

void TStringList::Insert(int index, const QByteArray& line)
{
    if (FSorted) {
        Add(line);
        return;
    }
    QByteArray owned = IsView(line) ? QByteArray(line.constData(), line.size()) : line;
    FLines.insert(index, owned);
    NoteAdded(FLines[index]);
}

void TStringList::NoteAdded(const QByteArray& line)
{
    FSavesAsLoaded = false;
    // A line of non-ASCII UTF-8 makes the list no longer Windows-1252 alone.
    if (FEncoding == TTextEncoding::Windows1252 && !IsAscii(line) && IsValidUtf8(line))
        FEncoding = TTextEncoding::Utf8;
    LineAdded(line);
}

void TStringList::Delete(int index)
{
    LineRemoved(FLines.at(index));
    FLines.removeAt(index);
    FSavesAsLoaded = false;
}

void TStringList::DeleteWhere(const std::function<bool(QByteArrayView)>& doomed)
{
    auto out = FLines.begin();
    for (auto it = FLines.begin(); it != FLines.end(); ++it) {
        if (doomed(*it)) {
            LineRemoved(*it);
            FSavesAsLoaded = false;
            continue;
        }
        if (out != it)
            *out = std::move(*it);
        ++out;
    }
    FLines.erase(out, FLines.end());
}

void TStringList::Clear()
{
    FLines.clear();
    FBuffer.clear();
    FSavesAsLoaded = false;
    LinesReset();
}

void TStringList::SetSorted(bool sorted)
{
    if (sorted == FSorted)
        return;
    FSorted = sorted;
    if (sorted) {
        const TSorted sorted = SortUnique(FLines);
        if (sorted.Changed) {
            // Every line now lives in the new block; the old one goes.
            FBuffer = sorted.Block;
            FSavesAsLoaded = false;
        }
        LinesReset();
    }
}

namespace {

struct TSortItem
{
    unsigned char Key[kRankKeySize];
    int Index;
    bool Fast;
};

} // namespace

// Ends as adding the lines one by one would: sorted, and of equal lines the first kept.
// Lines that had to move are copied into one new block in their new order, so that later
// scans and saves read memory in sequence; the lines then point into the block returned.
TStringList::TSorted TStringList::SortUnique(QList<QByteArray>& lines) const
{
    const qsizetype n = lines.size();
    const TCollation& collation = Collation();
    // A file as the store writes it is in order already. Each line is checked once for
    // the byte-table comparison, which most pairs then take.
    bool ordered = true;
    bool fastBefore = n > 0 && collation.FastEligible(lines[0]);
    for (qsizetype i = 1; ordered && i < n; ++i) {
        const bool fast = collation.FastEligible(lines[i]);
        ordered = (fastBefore && fast ? collation.CompareAscii(lines[i - 1], lines[i])
                                      : Compare(lines[i - 1], lines[i])) < 0;
        fastBefore = fast;
    }
    if (ordered)
        return {};

    const TTextEncoding encoding = TTextEncoding::Utf8; // each line in its own, as Compare
    // The items carry the start of each line's key, so most comparisons touch no line.
    std::vector<TSortItem> items(n);
    for (qsizetype i = 0; i < n; ++i) {
        TSortItem& item = items[i];
        item.Index = int(i);
        item.Fast = collation.FastEligible(lines[i]);
        if (item.Fast)
            collation.RankKey(lines[i], item.Key);
    }
    auto compare = [&](const TSortItem& a, const TSortItem& b) {
        const QByteArray& la = lines[a.Index];
        const QByteArray& lb = lines[b.Index];
        if (a.Fast && b.Fast) {
            const int c = std::memcmp(a.Key, b.Key, kRankKeySize);
            if (c != 0 || (la.size() <= kRankKeySize && lb.size() <= kRankKeySize))
                return c;
            return collation.CompareAscii(la, lb);
        }
        return collation.Compare(la, lb, encoding);
    };
    // File order breaks ties, which makes the sort stable.
    std::sort(items.begin(), items.end(), [&](const TSortItem& a, const TSortItem& b) {
        const int c = compare(a, b);
        return c != 0 ? c < 0 : a.Index < b.Index;
    });

    qsizetype keptBytes = 0;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (i == 0 || compare(items[kept - 1], items[i]) != 0) {
            items[kept++] = items[i];
            keptBytes += lines[items[i].Index].size() + 2;
        }
    }
    QByteArray block(keptBytes, Qt::Uninitialized);
    char* out = block.data();
    QList<QByteArray> sorted;
    sorted.reserve(kept);
    for (qsizetype i = 0; i < kept; ++i) {
        const QByteArray& line = lines[items[i].Index];
        std::memcpy(out, line.constData(), size_t(line.size()));
        sorted.append(QByteArray::fromRawData(out, line.size()));
        out += line.size();
        *out++ = '\r'; // as in the file, so that a save writes the block in large runs
        *out++ = '\n';
    }
    items = {};
    lines.swap(sorted);
    sorted.clear();
    // The new block must outlive the views; the caller keeps it as the list's buffer.
    return {true, block};
}

void TStringList::LoadFromFile(const QString& fileName)
{
    LoadFromBytes(ReadWholeFile(fileName));
}

void TStringList::LoadFromBytes(const QByteArray& data)
{
    const qsizetype used = DataEnd(data);
    const bool bom = QByteArrayView(data).first(used).startsWith(kUtf8Bom);
    const qsizetype start = bom ? kUtf8Bom.size() : 0;
    QByteArray buffer = data;
    // Never keep a view of a view, nor a large tail after a NUL that no line uses. Data
    // shared with the caller is kept shared, not copied: nothing writes into the buffer.
    if (IsView(buffer) || used < buffer.size() / 2)
        buffer = QByteArray(data.constData(), used);
    QList<QByteArray> lines = SplitLines(buffer, start, used);
    // A failure from here on is only an out-of-memory one.
    FEncoding =
        bom ? TTextEncoding::Utf8 : EncodingForNewLines(QByteArrayView(buffer).first(used), lines);
    FBom = bom;
    FIgnored = data.size() - used;
    const TSorted sorted = FSorted ? SortUnique(lines) : TSorted{};
    // A save writes the data back unchanged when the lines kept their order and every
    // one of them, the last included, ended with CR LF.
    qsizetype saved = start;
    for (const QByteArray& line : std::as_const(lines))
        saved += line.size() + 2;
    FSavesAsLoaded = !sorted.Changed && FIgnored == 0 && saved == used;
    FLines.swap(lines);
    lines.clear(); // old views first, then their buffer
    if (sorted.Changed)
        buffer = sorted.Block;
    FBuffer.swap(buffer);
    buffer.clear();
    LinesReset();
}

// A first line that starts with the mark's bytes (sorted there from further down) would
// lose them at the next load, which reads them as the mark: a mark ahead of it keeps them.
bool TStringList::WritesByteOrderMark() const
{
    return FBom || (!FLines.isEmpty() && FLines.first().startsWith(kUtf8Bom));
}

QByteArray TStringList::SaveToBytes() const
{
    qsizetype size = 0;
    for (const QByteArray& line : FLines)
        size += line.size() + 2;
    QByteArray data;
    data.reserve(size + kUtf8Bom.size());
    if (WritesByteOrderMark())
        data.append(kUtf8Bom);
    for (const QByteArray& line : FLines) {
        data.append(line);
        data.append("\r\n", 2);
    }
    return data;
}

void TStringList::SaveToFile(const QString& fileName) const
{
    TSafeWriter writer(fileName);
    if (WritesByteOrderMark())
        writer.Write(kUtf8Bom);
    // Lines that follow each other in the buffer, CR LF between them, as loaded or sorted,
    // go out as one run straight from the buffer.
    const char* const bufferStart = FBuffer.constData();
    const char* const bufferEnd = bufferStart + FBuffer.size();
    // Inside the buffer, with room for CR LF after it.
    const auto inBuffer = [&](const QByteArray& line) {
        return line.constData() >= bufferStart && line.constData() + line.size() + 2 <= bufferEnd;
    };
    const char* run = nullptr;
    const char* runEnd = nullptr; // where the run's last line ends, before its CR LF
    for (const QByteArray& line : FLines) {
        const char* start = line.constData();
        if (run && start == runEnd + 2 && runEnd[0] == '\r' && runEnd[1] == '\n' &&
            inBuffer(line)) {
            runEnd = start + line.size();
            continue;
        }
        if (run) {
            writer.Write(QByteArrayView(run, runEnd));
            writer.Write(QByteArrayView("\r\n", 2));
            run = nullptr;
        }
        // A view into the buffer with room for CR LF after it may start a run.
        if (inBuffer(line)) {
            run = start;
            runEnd = start + line.size();
            continue;
        }
        writer.Write(line);
        writer.Write(QByteArrayView("\r\n", 2));
    }
    if (run) {
        writer.Write(QByteArrayView(run, runEnd));
        writer.Write(QByteArrayView("\r\n", 2));
    }
    writer.Commit();
}

bool TStringList::SameLines(const TStringList& other) const
{
    return FLines == other.FLines;
}

void TStringList::SwapLines(TStringList& other)
{
    FLines.swap(other.FLines);
    FBuffer.swap(other.FBuffer);
    std::swap(FEncoding, other.FEncoding);
    std::swap(FBom, other.FBom);
    std::swap(FIgnored, other.FIgnored);
    std::swap(FSavesAsLoaded, other.FSavesAsLoaded);
    LinesReset();
    other.LinesReset();
}

void TStringList::LineAdded(QByteArrayView) {}

void TStringList::LineRemoved(QByteArrayView) {}

void TStringList::LinesReset() {}
