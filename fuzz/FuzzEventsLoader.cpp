// Feeds arbitrary bytes to the events file loader, asks the store about one day and checks
// that a save reads back to itself.
#include "DateTime.h"
#include "Events.h"
#include "FuzzCheck.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>

namespace {

// Plain list for the day's texts; the store only appends to it.
class TLines : public TStrings
{
public:
    int Count() const override { return static_cast<int>(FLines.size()); }
    QByteArray Get(int index) const override { return FLines.at(index); }
    void Add(const QByteArray& line) override { FLines.append(line); }
    void Delete(int index) override { FLines.removeAt(index); }
    void Clear() override { FLines.clear(); }

private:
    QList<QByteArray> FLines;
};

// A valid date picked by the input's first bytes, so the fuzzer can steer it.
TDateTime PickDate(const std::uint8_t* data, std::size_t size)
{
    const int year = size > 1 ? 1 + (data[0] << 8 | data[1]) % 9999 : 2001;
    const int month = size > 2 ? 1 + data[2] % 12 : 5;
    const int day = size > 3 ? 1 + data[3] % DaysInAMonth(year, month) : 3;
    return EncodeDate(year, month, day);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TEvents store;
    store.LoadFromBytes(input);

    // Every line is saved once with CR LF and no line holds a line end or a NUL.
    const QByteArray saved = store.SaveToBytes();
    Check(saved.count("\r\n") == store.Count());
    Check(!saved.contains('\0'));
    for (int i = 0; i < store.Count(); ++i) {
        const QByteArray line = store.Get(i);
        Check(!line.contains('\r') && !line.contains('\n') && !line.contains('\0'));
    }

    // A saved file loads back to the same lines: the order and the duplicate rule are stable.
    TEvents again;
    again.LoadFromBytes(saved);
    Check(again.SaveToBytes() == saved);

    const TDateTime date = PickDate(data, size);
    TLines texts;
    store.GetEvents(texts, date);
    const unsigned kind = store.EventKind(date);
    Check(kind <= 2);
    Check((kind == 0) == (texts.Count() == 0));

    // Emptying the day removes exactly its lines and nothing else.
    const int before = store.Count();
    TLines none;
    store.SetEvents(none, date);
    Check(store.EventKind(date) == 0);
    Check(store.Count() == before - texts.Count());

    // Putting the texts back stores only the non-blank ones, and the day shows events again
    // exactly when one was stored.
    store.SetEvents(texts, date);
    TLines back;
    store.GetEvents(back, date);
    Check(back.Count() <= texts.Count());
    Check((store.EventKind(date) == 0) == (back.Count() == 0));
    return 0;
}
