#pragma once

#include "Memory.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Counts by key in a flat table with open addressing. Counts stay above zero: a key whose
// count falls to zero is gone.
class TDayHash
{
public:
    bool Contains(int key) const { return Find(key) >= 0; }
    int Value(int key) const
    {
        const qsizetype slot = Find(key);
        return slot < 0 ? 0 : FSlots[size_t(slot)].Count;
    }
    qsizetype Size() const { return FUsed; }

    void Add(int key, int delta)
    {
        if (delta == 0)
            return;
        if ((FUsed + 1) * 4 > Capacity() * 3)
            Rehash(std::max<size_t>(64, FSize * 2));
        const size_t mask = FSize - 1;
        for (size_t slot = Home(key);; slot = (slot + 1) & mask) {
            TSlot& here = FSlots[slot];
            if (here.Key == key) {
                here.Count += delta;
                if (here.Count <= 0)
                    Erase(slot);
                return;
            }
            if (here.Key == kEmpty) {
                if (delta > 0) {
                    here = {key, delta};
                    ++FUsed;
                }
                return;
            }
        }
    }

    void Clear()
    {
        FSlots.reset();
        FSize = 0;
        FUsed = 0;
    }

private:
    static constexpr int kEmpty = INT_MIN; // no day number or month-day key
    struct TSlot
    {
        int Key = kEmpty;
        int Count = 0;
    };

    // Fibonacci hashing spreads the consecutive day numbers of a diary over the table.
    size_t Home(int key) const { return (quint32(key) * 0x9E3779B1u) >> FShift; }

    qsizetype Capacity() const { return qsizetype(FSize); }

    qsizetype Find(int key) const
    {
        if (FSize == 0)
            return -1;
        const size_t mask = FSize - 1;
        for (size_t slot = Home(key);; slot = (slot + 1) & mask) {
            if (FSlots[slot].Key == key)
                return qsizetype(slot);
            if (FSlots[slot].Key == kEmpty)
                return -1;
        }
    }

    void Rehash(size_t size)
    {
        // Plain memory with huge pages: a table for a big diary fills megabytes at once.
        auto* table = static_cast<TSlot*>(std::malloc(size * sizeof(TSlot)));
        if (!table)
            throw std::bad_alloc();
        AdviseHugePages(table, size * sizeof(TSlot));
        std::uninitialized_fill_n(table, size, TSlot{});
        TSlots old(table);
        old.swap(FSlots);
        const size_t oldSize = FSize;
        FSize = size;
        FShift = 32;
        for (size_t s = size; s > 1; s >>= 1)
            --FShift;
        FUsed = 0;
        for (size_t i = 0; i < oldSize; ++i) {
            if (old[i].Key != kEmpty)
                Add(old[i].Key, old[i].Count);
        }
    }

    // Backward shift: the entries after the gap that may move into it do, so every entry
    // stays reachable from its home without markers of deleted ones.
    void Erase(size_t gap)
    {
        const size_t mask = FSize - 1;
        for (size_t next = (gap + 1) & mask; FSlots[next].Key != kEmpty; next = (next + 1) & mask) {
            const size_t home = Home(FSlots[next].Key);
            // The entry may fill the gap when its home is not cyclically in (gap, next].
            const bool homeBetween =
                gap <= next ? (home > gap && home <= next) : (home > gap || home <= next);
            if (!homeBetween) {
                FSlots[gap] = FSlots[next];
                gap = next;
            }
        }
        FSlots[gap] = TSlot{};
        --FUsed;
    }

    struct TFree
    {
        void operator()(TSlot* table) const { std::free(table); }
    };
    using TSlots = std::unique_ptr<TSlot[], TFree>;
    TSlots FSlots;
    size_t FSize = 0; // a power of two, or 0
    int FShift = 32;
    qsizetype FUsed = 0;
};

// How many lines fall on each day, by day number (or month-day key). A big diary has
// hundreds of thousands of days, and a store sorted by date meets them in ascending order:
// those go into a sorted array, written in sequence and searched by halves, and the rest
// (days added later, keys out of order) into a hash. No key is in both.
class TDayCounts
{
public:
    bool Contains(int key) const { return Value(key) > 0; }
    int Value(int key) const
    {
        const TEntry* entry = InBase(key);
        return entry ? entry->Count : FMore.Value(key);
    }
    qsizetype Size() const { return FBaseLive + FMore.Size(); }

    // Counting afresh, after Clear: room for this many keys in ascending order.
    void ReserveAscending(qsizetype keys) { FBase.reserve(size_t(keys)); }
    // Counting afresh, after Clear: a key above every one so far goes to the array.
    void Append(int key, int count)
    {
        if (count <= 0)
            return;
        if (FBase.empty() || key > FBase.back().Key) {
            FBase.push_back({key, count});
            ++FBaseLive;
            return;
        }
        Add(key, count);
    }

    void Add(int key, int delta)
    {
        if (TEntry* entry = InBase(key)) {
            const bool wasLive = entry->Count > 0;
            entry->Count = std::max(0, entry->Count + delta);
            FBaseLive += int(entry->Count > 0) - int(wasLive);
            return;
        }
        FMore.Add(key, delta);
    }

    void Clear()
    {
        FBase.clear();
        FBaseLive = 0;
        FMore.Clear();
    }

private:
    struct TEntry
    {
        int Key;
        int Count; // zero: no line, the key kept so that it stays out of the hash
    };
    const TEntry* InBase(int key) const
    {
        const auto it = std::lower_bound(FBase.begin(), FBase.end(), key,
                                         [](const TEntry& e, int k) { return e.Key < k; });
        return it != FBase.end() && it->Key == key ? &*it : nullptr;
    }
    TEntry* InBase(int key) { return const_cast<TEntry*>(std::as_const(*this).InBase(key)); }

    std::vector<TEntry> FBase;
    qsizetype FBaseLive = 0;
    TDayHash FMore;
};
