#include "DayLines.h"

#include "EventLine.h"
#include "LoadLimit.h"
#include "PlainFile.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool LineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The first place in [p, end) where the 5 bytes of "mm-dd" stand.
const char* FindMonthDay(const char* p, const char* end, const char* monthDay)
{
#if defined(__SSE2__)
    // 16 places at a time: those with the first, the middle and the last byte right are
    // checked whole. glibc's memmem is several times slower on a needle this short.
    const __m128i first = _mm_set1_epi8(monthDay[0]);
    const __m128i middle = _mm_set1_epi8(monthDay[2]);
    const __m128i last = _mm_set1_epi8(monthDay[4]);
    for (; end - p >= 16 + 4; p += 16) {
        const auto at = [p](int offset) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offset));
        };
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi8(at(0), first), _mm_cmpeq_epi8(at(2), middle)),
            _mm_cmpeq_epi8(at(4), last))));
        while (mask != 0) {
            const char* candidate = p + __builtin_ctz(mask);
            if (std::memcmp(candidate, monthDay, 5) == 0)
                return candidate;
            mask &= mask - 1;
        }
    }
#endif
    const void* found = end - p >= 5 ? memmem(p, size_t(end - p), monthDay, 5) : nullptr;
    return found ? static_cast<const char*>(found) : nullptr;
}

// Keeps the day's lines among the whole lines in [begin, end), which starts at a line start.
void PickLines(const char* begin, const char* end, const char* date,
               std::vector<std::string>& lines)
{
    const char* monthDay = date + 5;
    const char* p = begin;
    // Every line of the date has its month and day at bytes 5 to 9: a search for those
    // skips the other lines about as fast as grep does.
    while (const char* hit = FindMonthDay(p, end, monthDay)) {
        p = hit + 1;
        if (hit - begin < 5)
            continue;
        const char* start = hit - 5;
        if (start != begin && !LineBreak(start[-1]))
            continue;
        // The 10 bytes from a line start, all of one line, decide as the store decides.
        const std::string_view prefix(start, 10);
        if (prefix.find_first_of("\r\n") != std::string_view::npos ||
            !IsEventOfDate(prefix, std::string_view(date, 10)))
            continue;
        const char* stop = hit + 5;
        while (stop < end && !LineBreak(*stop))
            ++stop;
        lines.emplace_back(start, stop);
        p = stop;
    }
}

} // namespace

TDayScan ScanDayLines(const char* fileName, const char* date, std::vector<std::string>& lines)
{
    // Non-blocking, so that a FIFO cannot hang the open. Anything but a regular file, and a
    // file larger than the store loads, is left to the store's load, which refuses it with
    // its message.
    int fd = -1;
    switch (OpenPlainFile(fileName, kMaxLoadBytes, fd)) {
    case TPlainOpen::Opened:
        break;
    case TPlainOpen::Missing:
        return TDayScan::Missing;
    case TPlainOpen::Failed:
        return TDayScan::Failed;
    }
    // Read in blocks, as grep does: into one page-aligned buffer at page-aligned offsets,
    // which the kernel copies fastest, and no page of a large file is mapped.
    constexpr size_t kBlock = 96 << 10;
    char* const block = static_cast<char*>(std::aligned_alloc(4096, kBlock));
    if (!block) {
        ClosePlainFile(fd);
        return TDayScan::Failed;
    }
    std::string pending; // the unfinished last line of the blocks so far
    TDayScan result = TDayScan::Read;
    bool atStart = true;
    bool atEnd = false;
    while (!atEnd) {
        const long got = ReadPlainFile(fd, block, kBlock);
        if (got < 0) {
            result = TDayScan::Failed;
            break;
        }
        size_t size = size_t(got);
        atEnd = got == 0;
        // A file cut short by a NUL is damaged: the store's load says so, and what it keeps.
        if (std::memchr(block, '\0', size)) {
            result = TDayScan::Failed;
            break;
        }
        size_t from = 0;
        if (atStart) {
            // A read this short is no regular file's; the store's load copes with it.
            if (size < 3 && !atEnd) {
                result = TDayScan::Failed;
                break;
            }
            atStart = false;
            if (size >= 3 && std::memcmp(block, "\xEF\xBB\xBF", 3) == 0)
                from = 3;
        }
        const char* const data = block;
        if (!pending.empty()) {
            size_t stop = from;
            while (stop < size && !LineBreak(data[stop]))
                ++stop;
            pending.append(data + from, stop - from);
            if (stop == size && !atEnd)
                continue;
            PickLines(pending.data(), pending.data() + pending.size(), date, lines);
            pending.clear();
            from = stop;
        }
        // Whole lines only; the unfinished last one waits for the next block.
        size_t upTo = size;
        if (!atEnd) {
            while (upTo > from && !LineBreak(data[upTo - 1]))
                --upTo;
        }
        PickLines(data + from, data + upTo, date, lines);
        pending.assign(data + upTo, size - upTo);
    }
    std::free(block);
    ClosePlainFile(fd);
    return result;
}
