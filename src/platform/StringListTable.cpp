#include "StringList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

TStringList::TRefs::~TRefs()
{
    std::free(FData);
}

void TStringList::TRefs::Reserve(qsizetype capacity)
{
    if (capacity <= FCapacity)
        return;
    const size_t bytes = size_t(capacity) * sizeof(TLineRef);
    void* data = std::realloc(FData, bytes);
    if (!data)
        throw std::bad_alloc();
    FData = static_cast<TLineRef*>(data);
    FCapacity = capacity;
}

void TStringList::TRefs::Resize(qsizetype size)
{
    if (size > FCapacity)
        Reserve(std::max(size, FCapacity * 2));
    FSize = size;
}

void TStringList::TRefs::Insert(qsizetype index, TLineRef ref)
{
    if (FSize == FCapacity)
        Reserve(std::max<qsizetype>(16, FCapacity * 2));
    std::memmove(FData + index + 1, FData + index, size_t(FSize - index) * sizeof(TLineRef));
    FData[index] = ref;
    ++FSize;
}

void TStringList::TRefs::Erase(qsizetype index)
{
    std::memmove(FData + index, FData + index + 1, size_t(FSize - index - 1) * sizeof(TLineRef));
    --FSize;
}

// A large block shrinks in place (the allocator remaps it): the room a load reserved is
// given back without a copy. What is left spare takes the next lines added without a
// copy of the whole table.
void TStringList::TRefs::ShrinkLeaving(qsizetype spare)
{
    if (FSize == 0) {
        Clear();
        return;
    }
    const qsizetype capacity = FSize + spare;
    if (FCapacity <= capacity)
        return;
    if (void* data = std::realloc(FData, size_t(capacity) * sizeof(TLineRef))) {
        FData = static_cast<TLineRef*>(data);
        FCapacity = capacity;
    }
}

void TStringList::TRefs::Clear()
{
    std::free(FData);
    FData = nullptr;
    FSize = FCapacity = 0;
}

void TStringList::TRefs::Swap(TRefs& other) noexcept
{
    std::swap(FData, other.FData);
    std::swap(FSize, other.FSize);
    std::swap(FCapacity, other.FCapacity);
}
