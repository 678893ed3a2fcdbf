#pragma once

#include <QByteArray>

// An ordered list of byte lines. The event store and the memos meet through it.
class TStrings
{
public:
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    virtual QByteArray Get(int index) const = 0;
    // Appends, or in a sorted list adds at the line's sorted place.
    virtual void Add(const QByteArray& line) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
};
