#include "StringList.h"

#include "Collation.h"
#include "Exceptions.h"
#include "Files.h"
#include "HelperThread.h"
#include "LoadLimit.h"
#include "Memory.h"
#include "StringListInternal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using StringListInternal::IsView;
using StringListInternal::kMaxBlock;

namespace {

// One block of up to 64 bytes of a load, a bit per byte: its line ends (CR, LF), its NULs,
// and its bytes that are neither printable ASCII (blank to tilde) nor a line end.
struct TBlockBits
{
    quint64 Ends = 0;
    quint64 Nuls = 0;
    quint64 Other = 0;
};

constexpr qsizetype kBlock = 64;

TBlockBits BlockBits(const char* p, qsizetype n)
{
    TBlockBits bits;
#if defined(__SSE2__)
    if (n == kBlock) {
        const __m128i nul = _mm_setzero_si128();
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i blank = _mm_set1_epi8(0x20);
        const __m128i tilde = _mm_set1_epi8(0x7E);
        for (int k = 0; k < 4; ++k) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf));
            // Signed compares: bytes from 0x80 up count as negative, so below the blank.
            const __m128i outside =
                _mm_or_si128(_mm_cmplt_epi8(chunk, blank), _mm_cmpgt_epi8(chunk, tilde));
            const auto mask = [](__m128i m) { return quint64(unsigned(_mm_movemask_epi8(m))); };
            bits.Ends |= mask(ends) << (16 * k);
            bits.Nuls |= mask(_mm_cmpeq_epi8(chunk, nul)) << (16 * k);
            bits.Other |= mask(_mm_andnot_si128(ends, outside)) << (16 * k);
        }
        return bits;
    }
#endif
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        const quint64 bit = quint64(1) << i;
        if (b == '\r' || b == '\n')
            bits.Ends |= bit;
        else if (b < 0x20 || b > 0x7E)
            bits.Other |= bit;
        if (b == 0)
            bits.Nuls |= bit;
    }
    return bits;
}

// What a scan of the lines in bytes [from, to) found. `to` is the data's end or just after
// an LF, so that no line runs across it.
struct TLineScan
{
    qsizetype Count = 0;
    qsizetype InOrder = 0; // the first lines, known to be in order (none unless checked)
    qsizetype Used = 0;    // `to`, or the first NUL before it
    bool Printable = true; // every byte used is printable ASCII or a line end
    bool CrLfAll = true;   // every line ends with CR LF
    bool Full = false;     // the room ran out: the scan stopped
};

// One pass over the bytes, 64 at a time, while they are in the cache: the first NUL, the
// lines, whether every byte is printable ASCII or a line end, whether every line ends with
// CR LF, and, when checking, whether the lines are in order so far (as a file the store
// wrote is), each line against the one before it. The lines go to room.Data() on; when it
// is full, room.Grow() makes more or says there is none. order() gives the collation,
// asked for at the first pair of printable lines only.
template <typename Ref, typename Room, typename Order>
TLineScan ScanLines(const char* bytes, qsizetype from, qsizetype to, bool check, Room& room,
                    Order order)
{
    TLineScan scan;
    scan.Used = to;
    Ref* refs = room.Data();
    qsizetype capacity = room.Capacity();
    const TCollation* collation = nullptr;
    bool checking = check;
    qsizetype lineStart = from;
    const auto addLine = [&](qsizetype end) __attribute__((always_inline))
    {
        if (scan.Count == capacity) {
            if (!room.Grow()) {
                scan.Full = true;
                return false;
            }
            refs = room.Data();
            capacity = room.Capacity();
        }
        const Ref ref{quint32(lineStart), quint32(end - lineStart)};
        if (checking && scan.Count > 0) {
            // Ranks are read for printable bytes only.
            if (!collation && scan.Printable)
                collation = order();
            const Ref before = refs[scan.Count - 1];
            checking = scan.Printable && collation->PrintableFastEligible() &&
                       collation->CompareAscii(QByteArrayView(bytes + before.Offset, before.Size),
                                               QByteArrayView(bytes + ref.Offset, ref.Size)) < 0;
        }
        refs[scan.Count++] = ref;
        if (checking)
            scan.InOrder = scan.Count;
        return true;
    };
    for (qsizetype at = from; at < scan.Used; at += kBlock) {
        TBlockBits bits = BlockBits(bytes + at, std::min(kBlock, to - at));
        if (bits.Nuls != 0) {
            const int first = __builtin_ctzll(bits.Nuls);
            scan.Used = at + first;
            const quint64 before = first == 0 ? 0 : ~quint64(0) >> (64 - first);
            bits.Ends &= before;
            bits.Other &= before;
        }
        if (bits.Other != 0)
            scan.Printable = false;
        for (quint64 ends = bits.Ends; ends != 0; ends &= ends - 1) {
            const qsizetype end = at + __builtin_ctzll(ends);
            if (end < lineStart)
                continue; // the LF of a CR LF
            if (!addLine(end))
                return scan;
            if (bytes[end] == '\r' && end + 1 < to && bytes[end + 1] == '\n') {
                lineStart = end + 2;
            } else {
                lineStart = end + 1;
                scan.CrLfAll = false;
            }
        }
    }
    if (lineStart < scan.Used) {
        if (!addLine(scan.Used))
            return scan;
        scan.CrLfAll = false;
    }
    return scan;
}

// A fixed part of the line table.
template <typename Ref> struct TFixedRoom
{
    Ref* Start;
    qsizetype Size;
    Ref* Data() const { return Start; }
    qsizetype Capacity() const { return Size; }
    static bool Grow() { return false; }
};

// Data from this size up is scanned in two parts at once.
constexpr qsizetype kPartedScanBytes = qsizetype(8) << 20;

bool PrintableAscii(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// As ScanLines over bytes [from, size), in two parts on two threads: the first part into
// the lower half of the table's room, the second into the upper half, then moved down to
// follow it. False, with nothing of the scan kept, for small data, a single processor, no
// thread to be had, or a part whose half of the room ran out.
template <typename Ref, typename Order>
bool ScanInParts(const char* bytes, qsizetype size, qsizetype from, bool check, Order order,
                 Ref* table, qsizetype capacity, TLineScan& result)
{
    if (size - from < kPartedScanBytes || std::thread::hardware_concurrency() < 2)
        return false;
    // The second part starts a line: just after an LF near the middle.
    const qsizetype middle = from + (size - from) / 2;
    const void* lf = std::memchr(bytes + middle, '\n', size_t(size - middle));
    if (!lf)
        return false;
    const qsizetype split = static_cast<const char*>(lf) - bytes + 1;
    const qsizetype half = capacity / 2;
    TFixedRoom<Ref> lower{table, half};
    TFixedRoom<Ref> upper{table + half, capacity - half};
    // Both parts need it: opened here, once.
    const TCollation* const collation = check ? order() : nullptr;
    const auto opened = [collation] { return collation; };

    TLineScan second;
    std::exception_ptr secondError;
    THelperThread other;
    try {
        other = THelperThread([&] {
            try {
                second = ScanLines<Ref>(bytes, split, size, check, upper, opened);
            } catch (...) {
                secondError = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        return false; // no thread: scanned as one
    }
    TLineScan first;
    std::exception_ptr firstError;
    try {
        first = ScanLines<Ref>(bytes, from, split, check, lower, opened);
    } catch (...) {
        firstError = std::current_exception();
    }
    other.Join();
    if (firstError)
        std::rethrow_exception(firstError);
    if (first.Full)
        return false;
    if (first.Used < split) {
        result = first; // a NUL ends the data in the first part
        return true;
    }
    if (secondError)
        std::rethrow_exception(secondError);
    if (second.Full)
        return false;

    result = first;
    result.Count = first.Count + second.Count;
    result.Used = second.Used;
    result.Printable = first.Printable && second.Printable;
    result.CrLfAll = first.CrLfAll && second.CrLfAll;
    if (second.Count > 0 && first.InOrder == first.Count && first.Count > 0) {
        // The seam: the first part's last line against the second part's first.
        const Ref last = table[first.Count - 1];
        const Ref next = upper.Start[0];
        const QByteArrayView before(bytes + last.Offset, last.Size);
        const QByteArrayView after(bytes + next.Offset, next.Size);
        if (first.Printable && PrintableAscii(after) && collation->PrintableFastEligible() &&
            collation->CompareAscii(before, after) < 0)
            result.InOrder = first.Count + second.InOrder;
    }
    // Down in steps, each giving back what it moved from, so that the move touches about
    // as many pages as it frees: a load's peak stays that of one part after the other. Only
    // whole huge pages go back during the move (a part of one would split it, which costs
    // more than the move), the rest at its end.
    constexpr qsizetype kStep = (qsizetype(2) << 20) / qsizetype(sizeof(Ref));
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const auto address = [](const Ref* at) { return reinterpret_cast<std::uintptr_t>(at); };
    const auto giveBack = [](std::uintptr_t from, std::uintptr_t to) {
        if (from < to)
            ReleasePages(reinterpret_cast<void*>(from), size_t(to - from));
    };
    Ref* const to = table + first.Count;
    // No page below the moved entries' end may be given back.
    const std::uintptr_t vacated = address(std::max(upper.Start, to + second.Count));
    const std::uintptr_t last = address(upper.Start + second.Count);
    const std::uintptr_t firstWhole = (vacated + kHuge - 1) & ~(kHuge - 1);
    std::uintptr_t given = firstWhole;
    for (qsizetype done = 0; done < second.Count; done += kStep) {
        const qsizetype n = std::min(kStep, second.Count - done);
        std::memmove(to + done, upper.Start + done, size_t(n) * sizeof(Ref));
        const std::uintptr_t moved = address(upper.Start + done + n) & ~(kHuge - 1);
        if (moved > given) {
            giveBack(given, moved);
            given = moved;
        }
    }
    giveBack(vacated, std::min(firstWhole, last));
    giveBack(given, last);
    return true;
}

// Windows-1252 only for data that has non-ASCII bytes and no line of non-ASCII UTF-8.
template <typename Lines> TTextEncoding EncodingForNewLines(QByteArrayView data, const Lines& lines)
{
    if (IsValidUtf8(data))
        return TTextEncoding::Utf8;
    for (qsizetype i = 0; i < lines.Count(); ++i) {
        if (EndsWindows1252(lines.At(i)))
            return TTextEncoding::Utf8;
    }
    return TTextEncoding::Windows1252;
}

// Aborts: a line table entry cannot hold the data.
[[noreturn]] void TooLarge()
{
    throw EReadError();
}

} // namespace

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
    const char* const bytes = data.constData();
    const qsizetype size = data.size();
    // The mark holds no NUL: data that starts with it is used at least that far.
    const bool bom = QByteArrayView(data).startsWith(kUtf8Bom);
    const qsizetype start = bom ? kUtf8Bom.size() : 0;
    if (size > kMaxBlock) {
        const void* nul = std::memchr(bytes, 0, size_t(size));
        if (!nul || static_cast<const char*>(nul) - bytes > kMaxBlock)
            TooLarge();
    }

    // Room for the lines of a usual diary twice over: a sort turns the entries into items of
    // twice their size in place. Pages never touched cost nothing and are given back after.
    TRefs refs;
    qsizetype capacity = 2 * std::max<qsizetype>(kBlock, (size - start) / 32);
    refs.Reserve(capacity);
    AdviseHugePages(refs.Data(), size_t(capacity) * sizeof(TLineRef));
    TLineScan scan;
    const auto order = [this] { return &Collation(); };
    if (!ScanInParts(bytes, size, start, FSorted, order, refs.Data(), capacity, scan)) {
        // A large block grows in place (the allocator remaps it).
        struct TGrowingRoom
        {
            TRefs& Refs;
            qsizetype Size;
            TLineRef* Data() { return Refs.Data(); }
            qsizetype Capacity() const { return Size; }
            bool Grow()
            {
                Size *= 2;
                Refs.Reserve(Size);
                return true;
            }
        } room{refs, capacity};
        scan = ScanLines<TLineRef>(bytes, start, size, FSorted, room, order);
    }
    const qsizetype count = scan.Count;
    const qsizetype used = scan.Used;
    const bool printable = scan.Printable;
    const bool crLfAll = scan.CrLfAll;
    const qsizetype inOrder = scan.InOrder;
    refs.Resize(count);

    QByteArray buffer = data;
    // Never keep a view of a view, nor a large tail after a NUL that no line uses. Data
    // shared with the caller is kept shared, not copied: nothing writes into the buffer.
    // The lines' offsets hold in the copy too.
    if (IsView(buffer) || used < buffer.size() / 2)
        buffer = QByteArray(data.constData(), used);
    const char* const base = buffer.constData();
    const char* const end = base + used;

    struct TLines
    {
        const TRefs& Refs;
        const char* Base;
        qsizetype Count() const { return Refs.Size(); }
        QByteArrayView At(qsizetype i) const { return {Base + Refs[i].Offset, Refs[i].Size}; }
    };
    // Lines FastEligible for a sorted list, as most diaries' are, need no check of their
    // encoding. No lines are trivially so, and an empty diary opens no collator.
    const bool fast =
        FSorted && (count == 0 || (printable && Collation().PrintableFastEligible()) ||
                    Collation().FastEligibleLines(QByteArrayView(base + start, end)));
    const TTextEncoding encoding =
        bom || fast ? TTextEncoding::Utf8
                    : EncodingForNewLines(QByteArrayView(base, used), TLines{refs, base});
    // The fast sort works in the table's own room: twice its entries.
    if (fast && inOrder < count) {
        refs.Reserve(2 * count);
        AdviseHugePages(refs.Data(), size_t(2 * count) * sizeof(TLineRef));
    }

    // The sort works on this list's table: swap the new one in, and back on failure.
    FRefs.Swap(refs);
    QByteArray oldBuffer = FBuffer;
    FBuffer = buffer;
    bool changed = false;
    try {
        if (fast)
            changed = SortUniqueFast(base, count, inOrder);
        else if (FSorted)
            changed = SortUnique();
    } catch (...) {
        FRefs.Swap(refs);
        FBuffer = oldBuffer;
        throw;
    }
    // From here on nothing fails.
    FRefs.ShrinkLeaving(FRefs.Size() / 128 + 16);
    refs.Clear();
    oldBuffer.clear();
    FAddedBlock.clear();
    FAddedWaste = 0;
    FEncoding = encoding;
    FBom = bom;
    FIgnored = data.size() - used;
    FBufferCrLf = crLfAll;
    FAllFast = fast;
    // A save writes the data back unchanged when the lines kept their order and every
    // one of them, the last included, ended with CR LF.
    FSavesAsLoaded = !changed && FIgnored == 0 && crLfAll;
    LinesReset();
}
