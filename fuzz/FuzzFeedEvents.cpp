// Feeds arbitrary bytes to the feed reader and checks that what it lists is a sorted run of
// one-line events on the days asked, whatever the recurrences and zones of the input.
#include "DateTime.h"
#include "Exceptions.h"
#include "FeedEvents.h"
#include "FuzzCheck.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Limits far below the program's, so that inputs of a few kilobytes reach past them.
    TFeedLimits limits;
    limits.Bytes = 3000;
    limits.Nesting = 8;
    limits.PropertyBytes = 1024;
    limits.Events = 20;
    limits.InstancesPerEvent = 500;
    limits.Instances = 2000;
    // Well under the fuzzer's time-out per input: a slow rule ends as a message, not a hang.
    limits.Milliseconds = 2000;
    const TDateTime first = EncodeDate(2026, 3, 1);
    const TDateTime last = EncodeDate(2026, 4, 30);
    std::vector<TFeedEvent> events;
    try {
        events = FeedEventsBetween(input, first, last, limits);
    } catch (const Exception&) {
        return 0;
    }
    Check(qsizetype(events.size()) <= limits.Instances);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const TFeedEvent& e = events[i];
        Check(e.Date >= first && e.Date <= last);
        Check(e.Minute >= -1 && e.Minute < 24 * 60);
        Check(!e.Text.isEmpty() && e.Text == e.Text.trimmed());
        for (const QChar c : e.Text)
            Check(c.unicode() >= 0x20 || c == u'\t');
        if (i > 0) {
            const TFeedEvent& p = events[i - 1];
            Check(p.Date < e.Date ||
                  (p.Date == e.Date &&
                   (p.Minute < e.Minute || (p.Minute == e.Minute && p.Text <= e.Text))));
        }
    }
    // The same data counted: read once, it reads again.
    Check(CountFeedEvents(input, limits) >= 0);
    return 0;
}
