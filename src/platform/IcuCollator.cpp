#include "IcuCollator.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

std::string IcuLocaleName(std::string name)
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

std::string IcuLocaleFromEnvironment()
{
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return IcuLocaleName(value);
    }
    return {};
}

UCollator* OpenDiaryCollator(const char* icuLocale)
{
    // The locale's own tailoring comes precompiled with ICU; building rules of our own
    // instead would cost tens of milliseconds at every start.
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(icuLocale, &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator = ucol_open("", &status);
    }
    if (U_FAILURE(status))
        return nullptr;

    status = U_ZERO_ERROR;
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    // Blanks and punctuation must weigh (a leading blank sorts ahead of digits), whatever
    // the locale's default says; no numeric or case-level surprises either.
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_CASE_LEVEL, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    // A reordering of the space, punctuation or digit groups would break "blank before digit".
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

// ICU's root order has no contraction or expansion among ASCII characters; a locale can
// only bring one in through its tailoring, so a tailoring that touches no ASCII character
// or all-ASCII string leaves them alone.
bool AsciiUntailored(const UCollator* collator)
{
    UErrorCode status = U_ZERO_ERROR;
    USet* tailored = ucol_getTailoredSet(collator, &status);
    const bool tame = U_SUCCESS(status) && !HasAsciiItem(tailored);
    uset_close(tailored);
    return tame;
}

namespace {

char16_t FoldAscii(char16_t c)
{
    return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c;
}

} // namespace

// Ranks give ICU's answer when: no contraction or expansion among ASCII characters, every
// character weighs at the first level, neighbouring ranks differ at the first level, and
// equal ranks are case pairs.
bool BuildAsciiRanks(const UCollator* collator, std::array<unsigned char, 128>& ranks)
{
    if (!AsciiUntailored(collator))
        return false;

    // Characters ICU ignores altogether (DEL) stay out: texts holding them go through ICU.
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
