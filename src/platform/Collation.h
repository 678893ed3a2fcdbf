#pragma once

#include "Encoding.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

struct UCollator;

// The order of the sorted line list: the user's locale collation (ICU), letter case ignored,
// accents counted. Lines that collate equal but differ after case folding (for example in a
// character the collation ignores) are ordered by their folded code points, so only letter
// case can make two different lines equal and no line is lost as a false duplicate. The
// same text in UTF-8 and in Windows-1252 is two lines too.
class TCollation
{
public:
    // The locale from LC_ALL, LC_COLLATE or LANG; C, POSIX, C.UTF-8 or none mean ICU's root.
    static const TCollation& User();
    static QByteArray LocaleFromEnvironment();

    explicit TCollation(const QByteArray& localeName);
    ~TCollation();
    TCollation(const TCollation&) = delete;
    TCollation& operator=(const TCollation&) = delete;

    // <0, 0, >0. Both texts are in the given encoding; with UTF-8, a text that is not valid
    // UTF-8 is read as Windows-1252, as a line of a file that mixes the two.
    int Compare(QByteArrayView a, QByteArrayView b, TTextEncoding encoding) const;
    // Whether CompareAscii may compare this text: ASCII without characters ICU ignores.
    bool FastEligible(QByteArrayView text) const;
    // Both texts FastEligible: the same answer as Compare, faster. Inline: a load compares
    // every pair of neighbours.
    int CompareAscii(QByteArrayView a, QByteArrayView b) const;
    // Whether every line of the data is FastEligible: each byte is CR, LF or one
    // FastEligible accepts. One pass over a whole file instead of a call per line.
    bool FastEligibleLines(QByteArrayView data) const;
    // Whether every text of printable ASCII (blank to tilde) is FastEligible, so data of those
    // bytes and line ends needs no check of its own.
    bool PrintableFastEligible() const { return FAsciiFast && FPrintableRanked; }
    // For a FastEligible text: the ranks of its characters from `from` on, kPackedRanks of
    // them, seven bits each, zero past its end. Two texts' keys compare as those characters
    // do, and a key whose last rank is zero says the text ends inside it.
    static constexpr int kPackedRanks = 9;
    quint64 PackedRanks(QByteArrayView text, qsizetype from) const;
    // The ICU locale actually used ("" for root).
    QByteArray LocaleName() const { return FLocale; }
    // Whether pure-ASCII texts are compared through the byte table instead of ICU.
    bool HasAsciiFastPath() const { return FAsciiFast; }

    // Always through ICU: what the fast path must agree with.
    int CompareIcu(QByteArrayView a, QByteArrayView b, TTextEncoding encoding) const;

    // Whether no contraction or expansion involves ASCII characters only: the quick test
    // from the locale's tailoring, and the slow one from ICU's full list.
    bool AsciiFreeOfContractions() const;
    bool AsciiFreeOfContractionsFully() const;

private:
    void BuildAsciiTable();

    QByteArray FLocale;
    UCollator* FCollator = nullptr;
    bool FAsciiFast = false;
    std::array<unsigned char, 128> FRank{};
    bool FPrintableRanked = false; // every character from blank to tilde has a rank
};

inline int TCollation::CompareAscii(QByteArrayView a, QByteArrayView b) const
{
    const qsizetype n = std::min(a.size(), b.size());
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    qsizetype i = 0;
    // Equal bytes are equal ranks: skip them eight at a time (sorted neighbours share the
    // date, often more).
    for (; n - i >= 8; i += 8) {
        quint64 wa, wb;
        std::memcpy(&wa, pa + i, 8);
        std::memcpy(&wb, pb + i, 8);
        if (wa != wb) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
            i += __builtin_ctzll(wa ^ wb) / 8; // the first byte that differs
#endif
            break;
        }
    }
    for (; i < n; ++i) {
        if (pa[i] != pb[i] && FRank[pa[i]] != FRank[pb[i]])
            return FRank[pa[i]] < FRank[pb[i]] ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
