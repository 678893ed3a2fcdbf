#pragma once

#include <unicode/ucol.h>
#include <unicode/uset.h>

#include <array>
#include <string>

// The diary's collator with ICU alone, no Qt: the store's collation and the dayleaf program's
// order module (which orders a day's ASCII lines without loading Qt) must agree exactly.

// POSIX "ll_CC.charset@modifier" down to an ICU "ll_CC"; "" for C and POSIX.
std::string IcuLocaleName(std::string posix);
// The collation locale the environment names (LC_ALL, LC_COLLATE, LANG), as ICU names it.
std::string IcuLocaleFromEnvironment();
// The locale's collator set up for diary lines (secondary strength, punctuation and blanks
// weigh); the root collator when the locale has none; nullptr when ICU has none at all.
UCollator* OpenDiaryCollator(const char* icuLocale);
// Whether the set holds an ASCII code point or a string of ASCII characters only.
bool HasAsciiItem(const USet* set);
// Whether the collator's tailoring leaves every ASCII character and string alone.
bool AsciiUntailored(const UCollator* collator);
// A rank per ASCII character (0: ICU ignores it), when comparing ranks gives the collator's
// answer for every text of ranked ASCII characters; false when it does not.
bool BuildAsciiRanks(const UCollator* collator, std::array<unsigned char, 128>& ranks);
