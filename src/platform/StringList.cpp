#include "StringList.h"

#include "Collation.h"
#include "Exceptions.h"
#include "Files.h"
#include "LoadLimit.h"
#include "Memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Made by fromRawData: no header of its own, the bytes belong to someone else. (A shared
// array is no view: it owns its bytes with others.)
bool IsView(const QByteArray& line)
{
    return !line.isEmpty() && !const_cast<QByteArray&>(line).data_ptr().d_ptr();
}

// Where the next CR or LF stands at or after p, or end.
const char* NextLineEnd(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        if (mask != 0)
            return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

// What a load reads: the data up to its first NUL, and how many CR and LF bytes that holds
// (at least the number of lines, less one). One pass for both.
struct TScan
{
    qsizetype Used;
    qsizetype LineEnds;
};

TScan ScanData(const char* const data, const qsizetype size)
{
    const char* p = data;
    const char* const end = data + size;
    qsizetype count = 0;
#if defined(__SSE2__)
    const __m128i nul = _mm_setzero_si128();
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // Each compare gives -1 in the bytes that match; up to 255 of them are summed per byte
    // lane before the lanes are added up. A chunk with a NUL is left to the byte loop.
    bool nulAhead = false;
    while (!nulAhead && end - p >= 16) {
        __m128i sums = _mm_setzero_si128();
        for (int round = 0; round < 255 && end - p >= 16; ++round, p += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, nul)) != 0) {
                nulAhead = true;
                break;
            }
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(chunk, cr));
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(chunk, lf));
        }
        const __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(total) + _mm_extract_epi16(total, 4);
    }
#endif
    for (; p < end && *p != '\0'; ++p)
        count += *p == '\r' || *p == '\n';
    return {p - data, count};
}

// Windows-1252 only for data that has non-ASCII bytes and no line of non-ASCII UTF-8.
template <typename Lines> TTextEncoding EncodingForNewLines(QByteArrayView data, const Lines& lines)
{
    if (IsValidUtf8(data))
        return TTextEncoding::Utf8;
    for (qsizetype i = 0; i < lines.Count(); ++i) {
        const QByteArrayView line = lines.At(i);
        if (!IsAscii(line) && IsValidUtf8(line))
            return TTextEncoding::Utf8;
    }
    return TTextEncoding::Windows1252;
}

// Aborts: a line table entry cannot hold the data.
[[noreturn]] void TooLarge()
{
    throw EReadError();
}

constexpr qsizetype kMaxBlock = kMaxLoadBytes; // offsets and sizes in 31 bits

} // namespace

// --- the line table

TStringList::TRefs::~TRefs()
{
    std::free(FData);
}

void TStringList::TRefs::Reserve(qsizetype capacity)
{
    if (capacity <= FCapacity)
        return;
    const size_t bytes = size_t(capacity) * sizeof(TLineRef);
    void* data = std::realloc(FData, bytes);
    if (!data)
        throw std::bad_alloc();
    FData = static_cast<TLineRef*>(data);
    FCapacity = capacity;
}

void TStringList::TRefs::Resize(qsizetype size)
{
    if (size > FCapacity)
        Reserve(std::max(size, FCapacity * 2));
    FSize = size;
}

void TStringList::TRefs::Insert(qsizetype index, TLineRef ref)
{
    if (FSize == FCapacity)
        Reserve(std::max<qsizetype>(16, FCapacity * 2));
    std::memmove(FData + index + 1, FData + index, size_t(FSize - index) * sizeof(TLineRef));
    FData[index] = ref;
    ++FSize;
}

void TStringList::TRefs::Erase(qsizetype index)
{
    std::memmove(FData + index, FData + index + 1, size_t(FSize - index - 1) * sizeof(TLineRef));
    --FSize;
}

// A large block shrinks in place (the allocator remaps it): the room a load reserved is
// given back without a copy.
void TStringList::TRefs::ShrinkToFit()
{
    if (FCapacity == FSize)
        return;
    if (FSize == 0) {
        Clear();
        return;
    }
    if (void* data = std::realloc(FData, size_t(FSize) * sizeof(TLineRef))) {
        FData = static_cast<TLineRef*>(data);
        FCapacity = FSize;
    }
}

void TStringList::TRefs::Clear()
{
    std::free(FData);
    FData = nullptr;
    FSize = FCapacity = 0;
}

void TStringList::TRefs::Swap(TRefs& other) noexcept
{
    std::swap(FData, other.FData);
    std::swap(FSize, other.FSize);
    std::swap(FCapacity, other.FCapacity);
}

// --- the list

TStringList::TStringList() = default;

TStringList::TStringList(const TCollation& collation) : FCollation(&collation) {}

TStringList::~TStringList() = default;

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
    return int(FRefs.Size());
}

QByteArray TStringList::Get(int index) const
{
    Q_ASSERT(index >= 0 && index < Count());
    return Line(index).toByteArray();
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
            if (Compare(Line(i), line) == 0) {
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
        if (Compare(Line(mid), line) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < Count() && Compare(Line(lo), line) == 0;
}

TStringList::TLineRef TStringList::Store(QByteArrayView line)
{
    if (line.size() + 2 > kMaxBlock - FAddedBlock.size())
        throw std::bad_alloc();
    const TLineRef ref{quint32(FAddedBlock.size()), quint32(line.size()) | kAdded};
    FAddedBlock.append(line);
    FAddedBlock.append("\r\n", 2);
    return ref;
}

void TStringList::Forget(TLineRef ref)
{
    if (ref.Size & kAdded)
        FAddedWaste += (ref.Size & ~kAdded) + 2;
}

// Before lines are stored, never while refs to stored lines are held outside the table.
void TStringList::CompactAdded()
{
    if (FAddedWaste < 4096 || FAddedWaste < FAddedBlock.size() / 2)
        return;
    QByteArray kept;
    kept.reserve(FAddedBlock.size() - FAddedWaste);
    TLineRef* refs = FRefs.Data();
    for (qsizetype i = 0; i < FRefs.Size(); ++i) {
        TLineRef& ref = refs[i];
        if (!(ref.Size & kAdded))
            continue;
        const QByteArrayView line = View(ref);
        ref.Offset = quint32(kept.size());
        kept.append(line);
        kept.append("\r\n", 2);
    }
    FAddedBlock.swap(kept);
    FAddedWaste = 0;
}

void TStringList::Add(const QByteArray& line)
{
    // A view might point into the block of added lines, which storing can move.
    if (IsView(line)) {
        Add(QByteArray(line.constData(), line.size()));
        return;
    }
    int index = Count();
    if (FSorted && Find(line, index))
        return;
    CompactAdded();
    const TLineRef ref = Store(line);
    FRefs.Insert(index, ref);
    NoteAdded(ref);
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

void TStringList::ReplaceLines(const std::vector<qsizetype>& doomed, const QList<QByteArray>& lines)
{
    // Where each new line goes in the list as it stands. A line equal to one that stays is
    // not added; one equal to a doomed line takes its place.
    struct TAdd
    {
        qsizetype Line;
        qsizetype Place;
    };
    std::vector<TAdd> adds;
    adds.reserve(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        Q_ASSERT(!IsView(line)); // storing can move the block a view might point into
        qsizetype lo = 0, hi = FRefs.Size();
        while (lo < hi) {
            const qsizetype mid = lo + (hi - lo) / 2;
            if (Compare(View(FRefs[mid]), line) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < FRefs.Size() && Compare(View(FRefs[lo]), line) == 0 &&
            !std::binary_search(doomed.begin(), doomed.end(), lo))
            continue;
        adds.push_back({i, lo});
    }
    if (doomed.empty() && adds.empty())
        return;
    CompactAdded();
    std::vector<TLineRef> stored;
    stored.reserve(adds.size());
    for (const TAdd& add : adds)
        stored.push_back(Store(lines[add.Line]));
    for (qsizetype index : doomed) {
        LineRemoved(View(FRefs[index]));
        Forget(FRefs[index]);
    }
    FSavesAsLoaded = false;

    // The kept old lines fall into runs between the places that change; each run shifts by
    // one distance.
    struct TRun
    {
        qsizetype From, Count, To;
    };
    std::vector<TRun> runs;
    std::vector<qsizetype> addedAt(adds.size());
    const qsizetype oldCount = FRefs.Size();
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
        FRefs.Resize(newCount);
    TLineRef* data = FRefs.Data();
    const auto move = [data](const TRun& run) {
        std::memmove(data + run.To, data + run.From, size_t(run.Count) * sizeof(TLineRef));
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
        data[addedAt[i]] = stored[i];
    if (newCount < oldCount)
        FRefs.Resize(newCount);
    for (const TLineRef ref : stored)
        NoteAdded(ref);
}

void TStringList::Insert(int index, const QByteArray& line)
{
    if (IsView(line)) {
        Insert(index, QByteArray(line.constData(), line.size()));
        return;
    }
    if (FSorted) {
        Add(line);
        return;
    }
    CompactAdded();
    const TLineRef ref = Store(line);
    FRefs.Insert(index, ref);
    NoteAdded(ref);
}

void TStringList::NoteAdded(TLineRef ref)
{
    FSavesAsLoaded = false;
    const QByteArrayView line = View(ref);
    if (FAllFast && FSorted && !Collation().FastEligible(line))
        FAllFast = false;
    // A line of non-ASCII UTF-8 makes the list no longer Windows-1252 alone.
    if (FEncoding == TTextEncoding::Windows1252 && !IsAscii(line) && IsValidUtf8(line))
        FEncoding = TTextEncoding::Utf8;
    LineAdded(line);
}

void TStringList::Delete(int index)
{
    LineRemoved(Line(index));
    Forget(FRefs[index]);
    FRefs.Erase(index);
    FSavesAsLoaded = false;
}

void TStringList::DeleteWhere(const std::function<bool(QByteArrayView)>& doomed)
{
    TLineRef* refs = FRefs.Data();
    qsizetype out = 0;
    for (qsizetype i = 0; i < FRefs.Size(); ++i) {
        const QByteArrayView line = View(refs[i]);
        if (doomed(line)) {
            LineRemoved(line);
            Forget(refs[i]);
            FSavesAsLoaded = false;
            continue;
        }
        refs[out++] = refs[i];
    }
    FRefs.Resize(out);
}

void TStringList::Clear()
{
    FRefs.Clear();
    FBuffer.clear();
    FAddedBlock.clear();
    FAddedWaste = 0;
    FSavesAsLoaded = false;
    FAllFast = true;
    LinesReset();
}

void TStringList::SetSorted(bool sorted)
{
    if (sorted == FSorted)
        return;
    FSorted = sorted;
    if (sorted) {
        if (SortUnique())
            FSavesAsLoaded = false;
        FAllFast = true;
        for (int i = 0; FAllFast && i < Count(); ++i)
            FAllFast = Collation().FastEligible(Line(i));
        LinesReset();
    }
}

// Ends as adding the lines one by one would: sorted, and of equal lines the first kept.
// The lines stay where their bytes are; only the table is reordered.
bool TStringList::SortUnique()
{
    const qsizetype n = FRefs.Size();
    // Nothing to order, and an empty diary opens no collator.
    if (n < 2)
        return false;
    const TCollation& collation = Collation();
    // A file as the store writes it is in order already. Each line is checked once for
    // the byte-table comparison, which most pairs then take.
    bool ordered = true;
    bool fastBefore = collation.FastEligible(Line(0));
    for (qsizetype i = 1; ordered && i < n; ++i) {
        const QByteArrayView line = View(FRefs[i]);
        const bool fast = collation.FastEligible(line);
        const QByteArrayView before = View(FRefs[i - 1]);
        ordered =
            (fastBefore && fast ? collation.CompareAscii(before, line) : Compare(before, line)) < 0;
        fastBefore = fast;
    }
    if (ordered)
        return false;

    struct TItem
    {
        quint64 Key; // the first ranks; kSlow: the line is compared through Compare
        TLineRef Ref;
        qsizetype Index;
    };
    constexpr quint64 kSlow = ~quint64(0);
    std::vector<TItem> items(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const QByteArrayView line = View(FRefs[i]);
        items[i] = {collation.FastEligible(line) ? collation.PackedRanks(line, 0) : kSlow, FRefs[i],
                    i};
    }
    const auto compare = [&](const TItem& a, const TItem& b) {
        if (a.Key != kSlow && b.Key != kSlow) {
            if (a.Key != b.Key)
                return a.Key < b.Key ? -1 : 1;
            return collation.CompareAscii(View(a.Ref), View(b.Ref));
        }
        return Compare(View(a.Ref), View(b.Ref));
    };
    // File order breaks ties, which makes the sort stable.
    std::sort(items.begin(), items.end(), [&](const TItem& a, const TItem& b) {
        const int c = compare(a, b);
        return c != 0 ? c < 0 : a.Index < b.Index;
    });
    qsizetype kept = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (kept == 0 || compare(items[kept - 1], items[i]) != 0)
            items[kept++] = items[i];
        else
            Forget(items[i].Ref);
    }
    for (qsizetype i = 0; i < kept; ++i)
        FRefs[i] = items[i].Ref;
    FRefs.Resize(kept);
    return true;
}

namespace {

// A line's place in the sort of a freshly loaded buffer: every line stands in the buffer,
// so its offset is also its place in the file and breaks ties.
struct TLoadItem
{
    quint64 Key;
    quint32 Offset;
    quint32 Size;
};
static_assert(sizeof(TLoadItem) == 16);

} // namespace

// Every line FastEligible, all in the buffer, the table with room for twice its entries:
// the table becomes sort items in place (16 bytes each, no second copy of anything), which
// are sorted nine ranks at a time, each run of equal ranks on by the next nine, and then
// become table entries again. Returns whether the order changed.
bool TStringList::SortUniqueFast(const char* buffer, qsizetype count)
{
    if (count < 2)
        return false;
    const TCollation& collation = Collation();
    const auto line = [&](qsizetype i) {
        return QByteArrayView(buffer + FRefs[i].Offset, FRefs[i].Size);
    };
    // A file as the store writes it is in order already.
    qsizetype inOrder = 1;
    while (inOrder < count && collation.CompareAscii(line(inOrder - 1), line(inOrder)) < 0)
        ++inOrder;
    if (inOrder >= count)
        return false;

    static_assert(sizeof(TLoadItem) == 2 * sizeof(TLineRef));
    auto* items = reinterpret_cast<TLoadItem*>(FRefs.Data());
    // Back to front, so no entry is overwritten before it is read.
    for (qsizetype i = count - 1; i >= 0; --i) {
        TLineRef ref;
        std::memcpy(&ref, FRefs.Data() + i, sizeof ref);
        const TLoadItem item{
            collation.PackedRanks(QByteArrayView(buffer + ref.Offset, ref.Size), 0), ref.Offset,
            ref.Size};
        std::memcpy(static_cast<void*>(items + i), &item, sizeof item);
    }
    // A key no packed ranks reach (they use 63 bits): the line repeats an earlier one.
    constexpr quint64 kRepeat = ~quint64(0);
    const auto less = [](const TLoadItem& a, const TLoadItem& b) {
        return a.Key != b.Key ? a.Key < b.Key : a.Offset < b.Offset;
    };
    // The items still tied, a level at a time: every span of a level is tied up to the
    // same depth.
    struct TSpan
    {
        quint32 Begin, End;
    };
    std::vector<TSpan> level{{0, quint32(count)}};
    std::vector<TSpan> next;
    for (qsizetype depth = 0; !level.empty(); depth += TCollation::kPackedRanks) {
        if (depth > 0) {
            // The next ranks of every tied line, in one sweep. Sorted by their start, the
            // lines lie all over the buffer: each is asked for well before its turn, so the
            // memory's delays overlap instead of adding up.
            constexpr int kAhead = 16;
            size_t aheadSpan = 0;
            qsizetype ahead = level[0].Begin;
            const auto fetchAhead = [&] {
                if (aheadSpan >= level.size())
                    return;
                __builtin_prefetch(buffer + items[ahead].Offset + depth);
                if (++ahead >= level[aheadSpan].End && ++aheadSpan < level.size())
                    ahead = level[aheadSpan].Begin;
            };
            for (int k = 0; k < kAhead; ++k)
                fetchAhead();
            for (const TSpan& span : level) {
                for (qsizetype i = span.Begin; i < span.End; ++i) {
                    fetchAhead();
                    items[i].Key = collation.PackedRanks(
                        QByteArrayView(buffer + items[i].Offset, items[i].Size), depth);
                }
            }
        }
        next.clear();
        for (const TSpan& span : level) {
            std::sort(items + span.Begin, items + span.End, less);
            for (qsizetype i = span.Begin; i < span.End;) {
                qsizetype j = i + 1;
                while (j < span.End && items[j].Key == items[i].Key)
                    ++j;
                if (j - i > 1) {
                    if ((items[i].Key & 0x7F) == 0) {
                        // Every line ends inside these ranks: they are one line, first kept.
                        for (qsizetype k = i + 1; k < j; ++k)
                            items[k].Key = kRepeat;
                    } else {
                        next.push_back({quint32(i), quint32(j)});
                    }
                }
                i = j;
            }
        }
        level.swap(next);
    }
    bool changed = false;
    qsizetype kept = 0;
    quint32 lastOffset = 0;
    // Front to back: entry i lands on bytes of items already read.
    for (qsizetype i = 0; i < count; ++i) {
        const TLoadItem item = items[i];
        if (item.Key == kRepeat) {
            changed = true;
            continue;
        }
        if (kept > 0 && item.Offset < lastOffset)
            changed = true;
        lastOffset = item.Offset;
        const TLineRef ref{item.Offset, item.Size};
        std::memcpy(static_cast<void*>(FRefs.Data() + kept), &ref, sizeof ref);
        ++kept;
    }
    FRefs.Resize(kept);
    return changed;
}

QByteArray ReadFileForLoad(const QString& fileName)
{
    bool tooLarge = false;
    QByteArray data = ReadWholeFile(fileName, kMaxLoadBytes, &tooLarge);
    if (tooLarge)
        throw EFileTooLarge(fileName);
    return data;
}

void TStringList::LoadFromFile(const QString& fileName)
{
    LoadFromBytes(ReadFileForLoad(fileName));
}

void TStringList::LoadFromBytes(const QByteArray& data)
{
    const TScan scan = ScanData(data.constData(), data.size());
    const qsizetype used = scan.Used;
    const bool bom = QByteArrayView(data).first(used).startsWith(kUtf8Bom);
    const qsizetype start = bom ? kUtf8Bom.size() : 0;
    if (used > kMaxBlock)
        TooLarge();
    QByteArray buffer = data;
    // Never keep a view of a view, nor a large tail after a NUL that no line uses. Data
    // shared with the caller is kept shared, not copied: nothing writes into the buffer.
    if (IsView(buffer) || used < buffer.size() / 2)
        buffer = QByteArray(data.constData(), used);
    const char* const base = buffer.constData();
    const char* const end = base + used;

    // Room for every line twice over: a sort turns the entries into items of twice their
    // size in place. Pages never touched cost nothing and are given back after.
    TRefs refs;
    const qsizetype most = scan.LineEnds + 1;
    refs.Reserve(2 * most);
    AdviseHugePages(refs.Data(), size_t(2 * most) * sizeof(TLineRef));
    refs.Resize(most);
    qsizetype count = 0;
    for (const char* p = base + start; p < end;) {
        const char* stop = NextLineEnd(p, end);
        refs[count++] = {quint32(p - base), quint32(stop - p)};
        p = stop;
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
    }
    refs.Resize(count);

    struct TLines
    {
        const TRefs& Refs;
        const char* Base;
        qsizetype Count() const { return Refs.Size(); }
        QByteArrayView At(qsizetype i) const { return {Base + Refs[i].Offset, Refs[i].Size}; }
    };
    // Printable ASCII, as most diaries are, needs no check of its encoding. No lines are
    // trivially so, and an empty diary opens no collator.
    const bool printable =
        FSorted && (count == 0 || Collation().FastEligibleLines(QByteArrayView(base + start, end)));
    const TTextEncoding encoding =
        bom || printable ? TTextEncoding::Utf8
                         : EncodingForNewLines(QByteArrayView(base, used), TLines{refs, base});

    // The sort works on this list's table: swap the new one in, and back on failure.
    FRefs.Swap(refs);
    QByteArray oldBuffer = FBuffer;
    FBuffer = buffer;
    bool changed = false;
    try {
        if (printable)
            changed = SortUniqueFast(base, count);
        else if (FSorted)
            changed = SortUnique();
    } catch (...) {
        FRefs.Swap(refs);
        FBuffer = oldBuffer;
        throw;
    }
    // From here on nothing fails.
    FRefs.ShrinkToFit();
    refs.Clear();
    oldBuffer.clear();
    FAddedBlock.clear();
    FAddedWaste = 0;
    FEncoding = encoding;
    FBom = bom;
    FIgnored = data.size() - used;
    FAllFast = printable;
    // A save writes the data back unchanged when the lines kept their order and every
    // one of them, the last included, ended with CR LF.
    qsizetype saved = start;
    for (qsizetype i = 0; i < FRefs.Size(); ++i)
        saved += qsizetype(FRefs[i].Size) + 2;
    FSavesAsLoaded = !changed && FIgnored == 0 && saved == used;
    LinesReset();
}

// A first line that starts with the mark's bytes (sorted there from further down) would
// lose them at the next load, which reads them as the mark: a mark ahead of it keeps them.
bool TStringList::WritesByteOrderMark() const
{
    return FBom || (Count() > 0 && Line(0).startsWith(kUtf8Bom));
}

QByteArray TStringList::SaveToBytes() const
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < FRefs.Size(); ++i)
        size += qsizetype(FRefs[i].Size & ~kAdded) + 2;
    QByteArray data;
    data.reserve(size + kUtf8Bom.size());
    if (WritesByteOrderMark())
        data.append(kUtf8Bom);
    for (int i = 0; i < Count(); ++i) {
        data.append(Line(i));
        data.append("\r\n", 2);
    }
    return data;
}

void TStringList::SaveToFile(const QString& fileName) const
{
    TSafeWriter writer(fileName);
    if (WritesByteOrderMark())
        writer.Write(kUtf8Bom);
    // Lines that follow each other in one block, CR LF between them, as loaded or added,
    // go out as one run straight from the block.
    const auto crLfAfter = [this](TLineRef ref) {
        const QByteArray& block = (ref.Size & kAdded) ? FAddedBlock : FBuffer;
        const qsizetype end = qsizetype(ref.Offset) + (ref.Size & ~kAdded);
        return end + 2 <= block.size() && block[end] == '\r' && block[end + 1] == '\n';
    };
    qsizetype i = 0;
    const qsizetype n = FRefs.Size();
    while (i < n) {
        const TLineRef first = FRefs[i];
        if (!crLfAfter(first)) {
            writer.Write(View(first));
            writer.Write(QByteArrayView("\r\n", 2));
            ++i;
            continue;
        }
        // The run: each next line starts right after the last one's CR LF, in the same block.
        const quint32 blockBit = first.Size & kAdded;
        qsizetype end = qsizetype(first.Offset) + (first.Size & ~kAdded) + 2;
        ++i;
        while (i < n && (FRefs[i].Size & kAdded) == blockBit && FRefs[i].Offset == end &&
               crLfAfter(FRefs[i])) {
            end += (FRefs[i].Size & ~kAdded) + 2;
            ++i;
        }
        const char* base = blockBit ? FAddedBlock.constData() : FBuffer.constData();
        writer.Write(QByteArrayView(base + first.Offset, base + end));
    }
    writer.Commit();
}

bool TStringList::SameLines(const TStringList& other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        if (Line(i) != other.Line(i))
            return false;
    }
    return true;
}

void TStringList::SwapLines(TStringList& other)
{
    FRefs.Swap(other.FRefs);
    FBuffer.swap(other.FBuffer);
    FAddedBlock.swap(other.FAddedBlock);
    std::swap(FAddedWaste, other.FAddedWaste);
    std::swap(FEncoding, other.FEncoding);
    std::swap(FBom, other.FBom);
    std::swap(FIgnored, other.FIgnored);
    std::swap(FSavesAsLoaded, other.FSavesAsLoaded);
    std::swap(FAllFast, other.FAllFast);
    LinesReset();
    other.LinesReset();
}

void TStringList::LineAdded(QByteArrayView) {}

void TStringList::LineRemoved(QByteArrayView) {}

void TStringList::LinesReset() {}
