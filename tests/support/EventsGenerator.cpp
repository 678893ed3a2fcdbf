/*
 * Builds diaries and notes texts in memory for a given seed. One generator draws random dates and
 * words, then shuffles, so its lines come unsorted and partly repeated; the other two count
 * upwards and add lines until the asked size is reached. The canonical diary then passes through
 * TEvents, whose output decides its final size.
 */
#include "EventsGenerator.h"

#include "DateTime.h"
#include "Events.h"
#include "StrUtils.h"

#include <QByteArrayList>
#include <QRandomGenerator>

#include <algorithm>
#include <random>

QByteArray GenerateEventsFile(int count, unsigned seed)
{
    static const char* const kWords[] = {
        "Dentist", "meeting", "call", "Anna", "birthday", "review", "train",  "lunch", "with",
        "the",     "team",    "pay",  "rent", "gym",      "doctor", "school", "and",   "at"};
    QRandomGenerator random(seed);
    const TDateTime first = EncodeDate(1995, 1, 1);
    const int span = int(EncodeDate(2025, 1, 1) - first);
    QByteArrayList lines;
    lines.reserve(count);
    while (lines.size() < count) {
        if (!lines.isEmpty() && random.bounded(100) < 5) {
            QByteArray again = lines[random.bounded(int(lines.size()))];
            // The date and the space after it, 11 bytes as in "2001-05-09 ", stay unchanged. In a
            // yearly line byte 11 is the star, which the case swap leaves alone.
            for (qsizetype i = 11; i < again.size(); ++i) {
                char& c = again[i];
                c = (c >= 'a' && c <= 'z')   ? char(c - 32)
                    : (c >= 'A' && c <= 'Z') ? char(c + 32)
                                             : c;
            }
            lines << again;
            continue;
        }
        const bool yearly = random.bounded(100) < 10;
        QByteArray line = DateText(first + random.bounded(span));
        if (yearly)
            line.replace(0, 5, "     ");
        line += yearly ? " *" : " ";
        const int length = 5 + random.bounded(56);
        QByteArray text;
        while (text.size() < length) {
            if (!text.isEmpty())
                text += ' ';
            text += kWords[random.bounded(int(std::size(kWords)))];
        }
        // The star counts towards the length: at 20, a yearly line keeps 19 bytes of words. The
        // cut may fall inside a word.
        text.truncate(length - (yearly ? 1 : 0));
        lines << line + text;
    }
    std::shuffle(lines.begin(), lines.end(), std::mt19937(seed));
    QByteArray data;
    for (const QByteArray& line : lines)
        data += line + "\r\n";
    return data;
}

namespace {

QByteArray Format(const char* format, auto... args)
{
    return QString::asprintf(format, args...).toLatin1();
}

} // namespace

QByteArray MakeEventsFile(qsizetype approxBytes, int seed)
{
    QByteArray raw;
    for (int i = 0; raw.size() < approxBytes; ++i) {
        const int year = 1990 + (i * 7 + seed) % 40;
        const int month = 1 + (i + seed) % 12;
        // With a seed of 0 or more the day stays within 1 to 28, valid in every month. Seed 1
        // gives 1991-02-02 for i = 0 and 1998-03-05 for i = 1.
        const int day = 1 + (i * 3 + seed) % 28;
        raw += Format("%04d-%02d-%02d Event %d of run %d: some text to fill\r\n", year, month, day,
                      i, seed);
        if (i % 50 == 0)
            raw += Format("     %02d-%02d *Yearly %d/%d\r\n", month, day, i, seed);
    }
    // Through the store, so the bytes are exactly what a save of them writes.
    TEvents store;
    store.LoadFromBytes(raw);
    return store.SaveToBytes();
}

QByteArray MakeNotesFile(qsizetype approxBytes, int seed)
{
    QByteArray text;
    // The size is checked before each line, so the text ends on a whole line.
    for (int i = 0; text.size() < approxBytes; ++i)
        text += Format("Note %d of run %d: call back, buy milk, fix the gate\r\n", i, seed);
    return text;
}
