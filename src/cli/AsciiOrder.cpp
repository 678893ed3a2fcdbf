#include "AsciiOrder.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

// The same collator, the same rank table and the same comparison as TCollation's path for
// ASCII texts; tests hold the two to the same answers.
namespace {

std::string IcuLocale(std::string name)
{
    name = name.substr(0, name.find('.'));
    name = name.substr(0, name.find('@'));
    if (name.empty() || name == "C" || name == "POSIX")
        return {};
    char language[16] = {}, script[16] = {}, country[16] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(name.c_str(), language, sizeof language - 1, &status);
    uloc_getScript(name.c_str(), script, sizeof script - 1, &status);
    uloc_getCountry(name.c_str(), country, sizeof country - 1, &status);
    if (U_FAILURE(status))
        return {};
    std::string result = language;
    if (*script)
        result += std::string("_") + script;
    if (*country)
        result += std::string("_") + country;
    return result;
}

std::string LocaleFromEnvironment()
{
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return IcuLocale(value);
    }
    return {};
}

UCollator* OpenCollator(const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(locale.c_str(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator = ucol_open("", &status);
    }
    if (U_FAILURE(status))
        return nullptr;
    status = U_ZERO_ERROR;
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_CASE_LEVEL, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    int32_t codes[32];
    UErrorCode reorderStatus = U_ZERO_ERROR;
    const int32_t count = ucol_getReorderCodes(collator, codes, 32, &reorderStatus);
    for (int32_t i = 0; U_SUCCESS(reorderStatus) && i < count; ++i) {
        if (codes[i] >= UCOL_REORDER_CODE_FIRST && codes[i] <= UCOL_REORDER_CODE_DIGIT) {
            UErrorCode s = U_ZERO_ERROR;
            ucol_setReorderCodes(collator, nullptr, 0, &s);
            break;
        }
    }
    return collator;
}

bool HasAsciiItem(const USet* set)
{
    UChar buffer[64];
    for (int32_t i = 0; i < uset_getItemCount(set); ++i) {
        UChar32 start = 0, end = 0;
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = uset_getItem(set, i, &start, &end, buffer, 64, &status);
        const bool ascii = length > 0 ? std::all_of(buffer, buffer + std::min(length, 64),
                                                    [](UChar c) { return c < 0x80; })
                                      : start < 0x80;
        if (ascii)
            return true;
    }
    return false;
}

char16_t FoldAscii(char16_t c)
{
    return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c;
}

// A rank per ASCII character (0: ICU ignores it) when that gives the collator's answer
// for every ASCII text; false when it does not.
bool BuildRanks(UCollator* collator, std::array<unsigned char, 128>& ranks)
{
    UErrorCode status = U_ZERO_ERROR;
    USet* tailored = ucol_getTailoredSet(collator, &status);
    const bool tame = U_SUCCESS(status) && !HasAsciiItem(tailored);
    uset_close(tailored);
    if (!tame)
        return false;

    std::vector<UChar> chars;
    const UChar empty = 0;
    for (UChar c = 1; c < 0x80; ++c) {
        if (ucol_strcoll(collator, &c, 1, &empty, 0) != UCOL_EQUAL)
            chars.push_back(c);
    }
    std::stable_sort(chars.begin(), chars.end(), [collator](UChar a, UChar b) {
        return ucol_strcoll(collator, &a, 1, &b, 1) == UCOL_LESS;
    });
    UErrorCode cloneStatus = U_ZERO_ERROR;
    UCollator* primary = ucol_clone(collator, &cloneStatus);
    if (U_FAILURE(cloneStatus))
        return false;
    ucol_setStrength(primary, UCOL_PRIMARY);
    int rank = 1;
    bool ok = true;
    for (size_t i = 0; ok && i < chars.size(); ++i) {
        const UChar c = chars[i];
        ok = ucol_strcoll(primary, &c, 1, &empty, 0) == UCOL_GREATER;
        if (i > 0) {
            const UChar p = chars[i - 1];
            if (ucol_strcoll(collator, &p, 1, &c, 1) == UCOL_EQUAL) {
                ok = ok && FoldAscii(p) == FoldAscii(c);
            } else {
                ok = ok && ucol_strcoll(primary, &p, 1, &c, 1) == UCOL_LESS;
                ++rank;
            }
        }
        ranks[c] = static_cast<unsigned char>(rank);
    }
    ucol_close(primary);
    return ok && rank < 256;
}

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
        if (ca != cb && ranks[ca] != ranks[cb])
            return ranks[ca] < ranks[cb] ? -1 : 1;
    }
    return a.Size < b.Size ? -1 : (a.Size > b.Size ? 1 : 0);
}

} // namespace

extern "C" int DayleafOrderAsciiLines(const char* const lines[], const size_t sizes[], int count,
                                      int order[])
{
    UCollator* collator = OpenCollator(LocaleFromEnvironment());
    if (!collator)
        return -1;
    std::array<unsigned char, 128> ranks{};
    const bool fast = BuildRanks(collator, ranks);
    ucol_close(collator);
    if (!fast)
        return -1;
    std::vector<TLine> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        items[i] = {reinterpret_cast<const unsigned char*>(lines[i]), sizes[i]};
        for (size_t k = 0; k < sizes[i]; ++k) {
            const unsigned char c = items[i].Text[k];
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
        if (kept == 0 || Compare(ranks, items[order[kept - 1]], items[index]) != 0)
            order[kept++] = index;
    }
    return kept;
}
