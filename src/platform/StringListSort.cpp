#include "StringList.h"

#include "Collation.h"
#include "HelperThread.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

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

// A key no packed ranks reach (they use 63 bits): the line repeats an earlier one.
constexpr quint64 kRepeat = ~quint64(0);

// Below this many lines a second thread costs more than it saves.
constexpr quint32 kSplitLines = 1 << 16;

// Sorts items [begin, end), whose keys hold their lines' first ranks, nine ranks at a time,
// each run of equal ranks on by the next nine; marks the repeats of a line kRepeat.
void SortByRanks(TLoadItem* items, quint32 begin, quint32 end, const char* buffer,
                 const TCollation& collation)
{
    // By the ranks alone: items tied here are sorted again by their next ranks, or else
    // are one line, of which the first in the file is kept below.
    const auto less = [](const TLoadItem& a, const TLoadItem& b) { return a.Key < b.Key; };
    // The items still tied, a level at a time: every span of a level is tied up to the
    // same depth.
    struct TSpan
    {
        quint32 Begin, End;
    };
    std::vector<TSpan> level{{begin, end}};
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
                        // Every line ends inside these ranks: they are one line, the first
                        // in the file kept.
                        qsizetype first = i;
                        for (qsizetype k = i + 1; k < j; ++k) {
                            if (items[k].Offset < items[first].Offset)
                                first = k;
                        }
                        std::swap(items[i], items[first]);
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
}

// As SortByRanks, on up to `threads` threads: the items are first parted at a key near
// their middle, all of each key on one side, and each side is sorted on its own.
void SortByRanksParted(TLoadItem* items, quint32 begin, quint32 end, const char* buffer,
                       const TCollation& collation, unsigned threads)
{
    if (threads < 2 || end - begin < kSplitLines) {
        SortByRanks(items, begin, end, buffer, collation);
        return;
    }
    // The middle of evenly spaced keys: a hand-made file in any order parts about evenly.
    constexpr quint32 kSamples = 255;
    std::array<quint64, kSamples> sample;
    const quint32 step = (end - begin) / kSamples;
    for (quint32 k = 0; k < kSamples; ++k)
        sample[k] = items[begin + k * step].Key;
    std::nth_element(sample.begin(), sample.begin() + kSamples / 2, sample.end());
    const quint64 middle = sample[kSamples / 2];
    TLoadItem* parted = std::partition(
        items + begin, items + end, [middle](const TLoadItem& item) { return item.Key < middle; });
    if (parted == items + begin) {
        // The middle key is the least: part after it instead.
        parted = std::partition(items + begin, items + end,
                                [middle](const TLoadItem& item) { return item.Key <= middle; });
    }
    const auto at = quint32(parted - items);
    if (at == end) {
        SortByRanks(items, begin, end, buffer, collation); // one key throughout
        return;
    }
    std::exception_ptr otherError;
    THelperThread other;
    try {
        other = THelperThread([&] {
            try {
                SortByRanksParted(items, begin, at, buffer, collation, threads / 2);
            } catch (...) {
                otherError = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: only a slower sort.
        SortByRanks(items, begin, at, buffer, collation);
    }
    std::exception_ptr ownError;
    try {
        SortByRanksParted(items, at, end, buffer, collation, threads - threads / 2);
    } catch (...) {
        ownError = std::current_exception();
    }
    other.Join();
    if (ownError)
        std::rethrow_exception(ownError);
    if (otherError)
        std::rethrow_exception(otherError);
}

} // namespace

// Every line FastEligible, all in the buffer, the table with room for twice its entries:
// the table becomes sort items in place (16 bytes each, no second copy of anything), which
// are sorted nine ranks at a time, each run of equal ranks on by the next nine, and then
// become table entries again. A large table is sorted on every processor. Returns whether
// the order changed.
bool TStringList::SortUniqueFast(const char* buffer, qsizetype count, qsizetype inOrder)
{
    if (count < 2)
        return false;
    const TCollation& collation = Collation();
    const auto line = [&](qsizetype i) {
        return QByteArrayView(buffer + FRefs[i].Offset, FRefs[i].Size);
    };
    // A file as the store writes it is in order already.
    inOrder = std::max<qsizetype>(inOrder, 1);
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
    SortByRanksParted(items, 0, quint32(count), buffer, collation,
                      std::max(1u, std::thread::hardware_concurrency()));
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
