/*
 * Orders lines by one rank per ASCII character, taken from the ICU collator of the environment's
 * locale, and drops repeats. Each refusal comes before order[] is first written, so a caller that
 * gets -1 finds it untouched.
 */
#include "AsciiOrder.h"

#include "IcuCollator.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace {

struct TLine
{
    const unsigned char* Text;
    size_t Size;
};

int Compare(const std::array<unsigned char, 128>& ranks, const TLine& a, const TLine& b)
{
    const size_t n = std::min(a.Size, b.Size);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = a.Text[i], cb = b.Text[i];
        // Different characters of equal rank, such as the two cases of a letter, do not decide; a
        // later character or the length does.
        if (ca != cb && ranks[ca] != ranks[cb])
            return ranks[ca] < ranks[cb] ? -1 : 1;
    }
    return a.Size < b.Size ? -1 : (a.Size > b.Size ? 1 : 0);
}

} // namespace

extern "C" int DayleafOrderAsciiLines(const char* const lines[], const size_t sizes[], int count,
                                      int order[])
{
    UCollator* collator = OpenDiaryCollator(IcuLocaleFromEnvironment().c_str());
    if (!collator)
        return -1;
    std::array<unsigned char, 128> ranks{};
    const bool fast = BuildAsciiRanks(collator, ranks);
    ucol_close(collator);
    if (!fast)
        return -1;
    std::vector<TLine> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        items[i] = {reinterpret_cast<const unsigned char*>(lines[i]), sizes[i]};
        for (size_t k = 0; k < sizes[i]; ++k) {
            const unsigned char c = items[i].Text[k];
            // The range test must come first, as ranks has only 128 entries.
            if (c >= 0x80 || ranks[c] == 0)
                return -1;
        }
    }
    // Ties go to file order, so of equal lines the first stays, as in the store's load.
    std::vector<int> sorted(static_cast<size_t>(count));
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](int a, int b) { return Compare(ranks, items[a], items[b]) < 0; });
    int kept = 0;
    for (int index : sorted) {
        // Equal lines are neighbours after the sort, so comparing with the last kept one is
        // enough. order needs room for count indexes.
        if (kept == 0 || Compare(ranks, items[order[kept - 1]], items[index]) != 0)
            order[kept++] = index;
    }
    return kept;
}
