// Feeds arbitrary bytes to the iCalendar import and checks that what it adds are well-formed
// events, and that their export imports back to the same lines.
#include "Events.h"
#include "Exceptions.h"
#include "FuzzCheck.h"
#include "ICalendar.h"
#include "StrUtils.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TEvents store;
    // Limits far below the program's, so that inputs of a few kilobytes (the fuzzer's
    // -max_len) reach past them: refused whole, nothing added, nothing left behind.
    TImportLimits limits;
    limits.Nesting = 8;
    limits.PropertyBytes = 1024;
    TImportCount count;
    try {
        count = ImportICalendar(input, store, limits);
    } catch (const Exception&) {
        Check(store.Count() == 0);
        return 0;
    }
    Check(count.Added == store.Count());
    Check(count.Simplified + count.Skipped <= count.Events);
    for (int i = 0; i < store.Count(); ++i) {
        const QByteArray line = store.Get(i);
        // One line, with a text, of a date the window can show.
        Check(!line.contains('\r') && !line.contains('\n') && !line.contains('\0'));
        Check(!Trim(EventText(line)).isEmpty());
        Check(line.size() > 11 && line[10] == ' ');
        Check(IsYearlyLine(line) == line.startsWith("     "));
    }

    TEvents back;
    ImportICalendar(ExportICalendar(store), back);
    Check(back.SaveToBytes() == store.SaveToBytes());
    return 0;
}
