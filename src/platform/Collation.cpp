#include "Collation.h"

#include "IcuCollator.h"

#include <QList>
#include <QString>

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// POSIX "ll_CC.charset@modifier" down to an ICU "ll_CC", dropping any keywords.
QByteArray IcuLocale(const QByteArray& posix)
{
    return QByteArray::fromStdString(IcuLocaleName(posix.toStdString()));
}

// UTF-8 texts come from files that may mix encodings line by line: a text that is not
// valid UTF-8 is read as Windows-1252, so that no two different lines compare equal over
// the replacement characters ICU would put in place of their bytes.
QString Decode(QByteArrayView bytes, TTextEncoding encoding)
{
    return encoding == TTextEncoding::Utf8 ? DecodeLine(bytes) : DecodeText(bytes, encoding);
}

// ICU ignores most C0 controls; then a line starting with such bytes would sort by what
// follows them, and a yearly line could land among the dated ones. So every control
// 0x01..0x1F weighs like a tab, which is whitespace and sorts ahead of digits and letters;
// the folded tie-break below still keeps such lines apart from their tab twins. Hyphen and
// apostrophe are ordinary punctuation here: they count, and sort ahead of digits and letters.
bool IsIgnoredControl(char16_t c)
{
    return (c >= 0x01 && c <= 0x08) || (c >= 0x0E && c <= 0x1F);
}

QByteArray ControlsAsTabs(QByteArrayView text)
{
    QByteArray copy;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsIgnoredControl(static_cast<unsigned char>(text[i]))) {
            if (copy.isNull())
                copy = text.toByteArray();
            copy[i] = '\t';
        }
    }
    return copy.isNull() ? QByteArray::fromRawData(text.data(), text.size()) : copy;
}

QString ControlsAsTabs(QString text)
{
    for (QChar& c : text) {
        if (IsIgnoredControl(c.unicode()))
            c = u'\t';
    }
    return text;
}

} // namespace

const TCollation& TCollation::User()
{
    static const TCollation collation(LocaleFromEnvironment());
    return collation;
}

QByteArray TCollation::LocaleFromEnvironment()
{
    return QByteArray::fromStdString(IcuLocaleFromEnvironment());
}

TCollation::TCollation(const QByteArray& localeName)
    : FLocale(IcuLocale(localeName)), FCollator(OpenDiaryCollator(FLocale.constData()))
{
    if (!FCollator)
        FCollator = OpenDiaryCollator("");
    BuildAsciiTable();
}

TCollation::~TCollation()
{
    ucol_close(FCollator);
}

// The full list of contractions and expansions: what the quick test below must agree with.
// It takes about ten milliseconds, too slow for every start.
bool TCollation::AsciiFreeOfContractionsFully() const
{
    UErrorCode status = U_ZERO_ERROR;
    USet* contractions = uset_openEmpty();
    USet* expansions = uset_openEmpty();
    ucol_getContractionsAndExpansions(FCollator, contractions, expansions, true, &status);
    bool tame = U_SUCCESS(status) && !HasAsciiItem(contractions);
    for (UChar32 c = 1; tame && c < 0x80; ++c)
        tame = !uset_contains(expansions, c);
    uset_close(contractions);
    uset_close(expansions);
    return tame;
}

bool TCollation::AsciiFreeOfContractions() const
{
    return AsciiUntailored(FCollator);
}

// Pure-ASCII texts compare through a rank per byte when that provably gives ICU's answer.
void TCollation::BuildAsciiTable()
{
    FAsciiFast = BuildAsciiRanks(FCollator, FRank);
    FPrintableRanked = std::all_of(FRank.begin() + 0x20, FRank.begin() + 0x7F,
                                   [](unsigned char rank) { return rank != 0; });
}

bool TCollation::FastEligibleLines(QByteArrayView data) const
{
    if (!FAsciiFast)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const auto* const end = p + data.size();
    const auto byteEligible = [this](unsigned char b) {
        return b == '\r' || b == '\n' || (b < 0x80 && FRank[b] != 0);
    };
    if (FPrintableRanked) {
#if defined(__SSE2__)
        // Sixteen bytes at a time: every byte outside blank to tilde must be CR or LF.
        const __m128i blank = _mm_set1_epi8(0x20);
        const __m128i tilde = _mm_set1_epi8(0x7E);
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        while (end - p >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Signed compares: bytes from 0x80 up count as negative, so below the blank.
            const __m128i outside =
                _mm_or_si128(_mm_cmplt_epi8(chunk, blank), _mm_cmpgt_epi8(chunk, tilde));
            const __m128i lineEnd =
                _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf));
            if (_mm_movemask_epi8(outside) != _mm_movemask_epi8(lineEnd)) {
                for (int i = 0; i < 16; ++i) {
                    if (!byteEligible(p[i]))
                        return false;
                }
            }
            p += 16;
        }
#endif
    }
    for (; p < end; ++p) {
        if (!byteEligible(*p))
            return false;
    }
    return true;
}

quint64 TCollation::PackedRanks(QByteArrayView text, qsizetype from) const
{
    static_assert(kPackedRanks * 7 <= 64);
    quint64 key = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (qsizetype i = from; i < from + kPackedRanks; ++i)
        key = (key << 7) | (i < text.size() ? FRank[p[i]] : 0u);
    return key;
}

bool TCollation::FastEligible(QByteArrayView text) const
{
    if (!FAsciiFast)
        return false;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 || FRank[b] == 0)
            return false;
    }
    return true;
}

int TCollation::Compare(QByteArrayView a, QByteArrayView b, TTextEncoding encoding) const
{
    if (FAsciiFast) {
        const qsizetype n = std::min(a.size(), b.size());
        const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
        const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
        qsizetype i = 0;
        for (; i < n; ++i) {
            const unsigned char ca = pa[i], cb = pb[i];
            if (ca >= 0x80 || cb >= 0x80 || FRank[ca] == 0 || FRank[cb] == 0)
                return CompareIcu(a, b, encoding);
            if (ca != cb && FRank[ca] != FRank[cb])
                break;
        }
        if (FastEligible(a.sliced(i)) && FastEligible(b.sliced(i))) {
            if (i < n)
                return FRank[pa[i]] < FRank[pb[i]] ? -1 : 1;
            return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
        }
    }
    return CompareIcu(a, b, encoding);
}

int TCollation::CompareIcu(QByteArrayView a, QByteArrayView b, TTextEncoding encoding) const
{
    UCollationResult result = UCOL_EQUAL;
    if (encoding == TTextEncoding::Utf8 && IsValidUtf8(a) && IsValidUtf8(b)) {
        const QByteArray wa = ControlsAsTabs(a), wb = ControlsAsTabs(b);
        UErrorCode status = U_ZERO_ERROR;
        result = ucol_strcollUTF8(FCollator, wa.data(), int32_t(wa.size()), wb.data(),
                                  int32_t(wb.size()), &status);
    } else {
        const QString sa = ControlsAsTabs(Decode(a, encoding));
        const QString sb = ControlsAsTabs(Decode(b, encoding));
        result =
            ucol_strcoll(FCollator, reinterpret_cast<const UChar*>(sa.utf16()), int32_t(sa.size()),
                         reinterpret_cast<const UChar*>(sb.utf16()), int32_t(sb.size()));
    }
    if (result != UCOL_EQUAL)
        return result == UCOL_LESS ? -1 : 1;
    if (a == b)
        return 0;
    // Code point order of the case-folded texts (UCS-4, as UTF-16 order differs above U+FFFF).
    const QList<uint> fa = Decode(a, encoding).toCaseFolded().toUcs4();
    const QList<uint> fb = Decode(b, encoding).toCaseFolded().toUcs4();
    if (fa != fb)
        return fa < fb ? -1 : 1;
    if (encoding != TTextEncoding::Utf8)
        return 0;
    // The same text in UTF-8 and in Windows-1252 are two lines: dropping one would lose its
    // bytes from the file. The UTF-8 one goes first.
    const TTextEncoding ea = DetectEncoding(a), eb = DetectEncoding(b);
    if (ea == eb)
        return 0;
    return ea == TTextEncoding::Utf8 ? -1 : 1;
}
