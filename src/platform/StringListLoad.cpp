#include "StringList.h"

#include "Collation.h"
#include "Exceptions.h"
#include "Files.h"
#include "LoadLimit.h"
#include "Memory.h"
#include "StringListInternal.h"

#include <algorithm>
#include <cstring>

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

    // One pass over the data, 64 bytes at a time, while they are in the cache: the first NUL,
    // the lines, whether every byte is printable ASCII or a line end, whether every line ends
    // with CR LF, and, for a sorted list, whether the lines are in order so far (as a file the
    // store wrote is), each line against the one before it.
    // Room for the lines of a usual diary twice over: a sort turns the entries into items of
    // twice their size in place. Pages never touched cost nothing and are given back after.
    TRefs refs;
    qsizetype capacity = 2 * std::max<qsizetype>(kBlock, (size - start) / 32);
    refs.Reserve(capacity);
    AdviseHugePages(refs.Data(), size_t(capacity) * sizeof(TLineRef));
    qsizetype count = 0;
    qsizetype used = size;
    qsizetype lineStart = start;
    bool printable = true;
    bool crLfAll = true;
    const TCollation* order = nullptr; // opened at the first pair: an empty diary opens none
    bool checking = FSorted;
    qsizetype inOrder = 0; // the first lines, known to be in order
    const auto addLine = [&](qsizetype end) __attribute__((always_inline))
    {
        if (count == capacity) {
            // A large block grows in place (the allocator remaps it).
            capacity *= 2;
            refs.Reserve(capacity);
        }
        const TLineRef ref{quint32(lineStart), quint32(end - lineStart)};
        if (checking && count > 0) {
            // Ranks are read for printable bytes only.
            if (!order && printable)
                order = &Collation();
            const TLineRef before = refs[count - 1];
            checking = printable && order->PrintableFastEligible() &&
                       order->CompareAscii(QByteArrayView(bytes + before.Offset, before.Size),
                                           QByteArrayView(bytes + ref.Offset, ref.Size)) < 0;
        }
        refs.Data()[count++] = ref;
        if (checking)
            inOrder = count;
    };
    for (qsizetype at = start; at < used; at += kBlock) {
        TBlockBits bits = BlockBits(bytes + at, std::min(kBlock, size - at));
        if (bits.Nuls != 0) {
            const int first = __builtin_ctzll(bits.Nuls);
            used = at + first;
            const quint64 before = first == 0 ? 0 : ~quint64(0) >> (64 - first);
            bits.Ends &= before;
            bits.Other &= before;
        }
        if (bits.Other != 0)
            printable = false;
        for (quint64 ends = bits.Ends; ends != 0; ends &= ends - 1) {
            const qsizetype end = at + __builtin_ctzll(ends);
            if (end < lineStart)
                continue; // the LF of a CR LF
            addLine(end);
            if (bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n') {
                lineStart = end + 2;
            } else {
                lineStart = end + 1;
                crLfAll = false;
            }
        }
    }
    if (lineStart < used) {
        addLine(used);
        crLfAll = false;
    }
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
    FAllFast = fast;
    // A save writes the data back unchanged when the lines kept their order and every
    // one of them, the last included, ended with CR LF.
    FSavesAsLoaded = !changed && FIgnored == 0 && crLfAll;
    LinesReset();
}
