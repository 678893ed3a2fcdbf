#include "StringList.h"

#include "Collation.h"
#include "Exceptions.h"
#include "Files.h"
#include "LoadLimit.h"
#include "Memory.h"
#include "StringListInternal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using StringListInternal::IsView;
using StringListInternal::kMaxBlock;

namespace {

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
