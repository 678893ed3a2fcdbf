#include "StringList.h"

#include "Collation.h"
#include "Files.h"
#include "StringListInternal.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

using StringListInternal::IsView;
using StringListInternal::kMaxBlock;

TStringList::TStringList() = default;

TStringList::TStringList(const TCollation& collation) : FCollation(&collation) {}

TStringList::~TStringList() = default;

// The user's collation is opened when a first comparison needs it: a new or empty diary
// starts without loading ICU's tables.
const TCollation& TStringList::Collation() const
{
    if (!FCollation)
        FCollation = &TCollation::User();
    return *FCollation;
}

int TStringList::Count() const
{
    return int(FRefs.Size());
}

QByteArray TStringList::Get(int index) const
{
    Q_ASSERT(index >= 0 && index < Count());
    return Line(index).toByteArray();
}

int TStringList::Compare(QByteArrayView a, QByteArrayView b) const
{
    // Each line is read in its own encoding, so the order never depends on the others.
    return Collation().Compare(a, b, TTextEncoding::Utf8);
}

bool TStringList::Find(const QByteArray& line, int& index) const
{
    if (!FSorted) {
        for (int i = 0; i < Count(); ++i) {
            if (Compare(Line(i), line) == 0) {
                index = i;
                return true;
            }
        }
        index = Count();
        return false;
    }
    int lo = 0, hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (Compare(Line(mid), line) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < Count() && Compare(Line(lo), line) == 0;
}

TStringList::TLineRef TStringList::Store(QByteArrayView line)
{
    if (line.size() + 2 > kMaxBlock - FAddedBlock.size())
        throw std::bad_alloc();
    const TLineRef ref{quint32(FAddedBlock.size()), quint32(line.size()) | kAdded};
    FAddedBlock.append(line);
    FAddedBlock.append("\r\n", 2);
    return ref;
}

void TStringList::Forget(TLineRef ref)
{
    if (ref.Size & kAdded)
        FAddedWaste += (ref.Size & ~kAdded) + 2;
}

// Before lines are stored, never while refs to stored lines are held outside the table.
void TStringList::CompactAdded()
{
    if (FAddedWaste < 4096 || FAddedWaste < FAddedBlock.size() / 2)
        return;
    QByteArray kept;
    kept.reserve(FAddedBlock.size() - FAddedWaste);
    TLineRef* refs = FRefs.Data();
    for (qsizetype i = 0; i < FRefs.Size(); ++i) {
        TLineRef& ref = refs[i];
        if (!(ref.Size & kAdded))
            continue;
        const QByteArrayView line = View(ref);
        ref.Offset = quint32(kept.size());
        kept.append(line);
        kept.append("\r\n", 2);
    }
    FAddedBlock.swap(kept);
    FAddedWaste = 0;
}

void TStringList::Add(const QByteArray& line)
{
    // A view might point into the block of added lines, which storing can move.
    if (IsView(line)) {
        Add(QByteArray(line.constData(), line.size()));
        return;
    }
    int index = Count();
    if (FSorted && Find(line, index))
        return;
    CompactAdded();
    const TLineRef ref = Store(line);
    FRefs.Insert(index, ref);
    NoteAdded(ref);
}

void TStringList::SortKeepingFirst(QList<QByteArray>& lines) const
{
    const auto less = [this](const QByteArray& a, const QByteArray& b) {
        return Compare(a, b) < 0;
    };
    std::stable_sort(lines.begin(), lines.end(), less);
    lines.erase(std::unique(lines.begin(), lines.end(),
                            [this](const QByteArray& a, const QByteArray& b) {
                                return Compare(a, b) == 0;
                            }),
                lines.end());
}

void TStringList::AddLines(QList<QByteArray> lines)
{
    if (!FSorted) {
        for (const QByteArray& line : std::as_const(lines))
            Add(line);
        return;
    }
    SortKeepingFirst(lines);
    ReplaceLines({}, lines);
}

void TStringList::ReplaceLines(const std::vector<qsizetype>& doomed, const QList<QByteArray>& lines)
{
    // Where each new line goes in the list as it stands. A line equal to one that stays is
    // not added; one equal to a doomed line takes its place.
    struct TAdd
    {
        qsizetype Line;
        qsizetype Place;
    };
    std::vector<TAdd> adds;
    adds.reserve(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        Q_ASSERT(!IsView(line)); // storing can move the block a view might point into
        qsizetype lo = 0, hi = FRefs.Size();
        while (lo < hi) {
            const qsizetype mid = lo + (hi - lo) / 2;
            if (Compare(View(FRefs[mid]), line) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < FRefs.Size() && Compare(View(FRefs[lo]), line) == 0 &&
            !std::binary_search(doomed.begin(), doomed.end(), lo))
            continue;
        adds.push_back({i, lo});
    }
    if (doomed.empty() && adds.empty())
        return;
    CompactAdded();
    std::vector<TLineRef> stored;
    stored.reserve(adds.size());
    for (const TAdd& add : adds)
        stored.push_back(Store(lines[add.Line]));
    for (qsizetype index : doomed) {
        LineRemoved(View(FRefs[index]));
        Forget(FRefs[index]);
    }
    FSavesAsLoaded = false;

    // The kept old lines fall into runs between the places that change; each run shifts by
    // one distance.
    struct TRun
    {
        qsizetype From, Count, To;
    };
    std::vector<TRun> runs;
    std::vector<qsizetype> addedAt(adds.size());
    const qsizetype oldCount = FRefs.Size();
    const qsizetype newCount = oldCount - qsizetype(doomed.size()) + qsizetype(adds.size());
    size_t nextDoomed = 0, nextAdd = 0;
    qsizetype from = 0, to = 0;
    for (;;) {
        const qsizetype edit = std::min(nextDoomed < doomed.size() ? doomed[nextDoomed] : oldCount,
                                        nextAdd < adds.size() ? adds[nextAdd].Place : oldCount);
        if (edit > from) {
            runs.push_back({from, edit - from, to});
            to += edit - from;
            from = edit;
        }
        if (nextAdd < adds.size() && adds[nextAdd].Place == from)
            addedAt[nextAdd++] = to++;
        else if (nextDoomed < doomed.size() && doomed[nextDoomed] == from)
            ++nextDoomed, ++from;
        else
            break;
    }

    if (newCount > oldCount)
        FRefs.Resize(newCount);
    TLineRef* data = FRefs.Data();
    const auto move = [data](const TRun& run) {
        std::memmove(data + run.To, data + run.From, size_t(run.Count) * sizeof(TLineRef));
    };
    // Runs moving to the front go first, front to back, then those moving to the back, back
    // to front: no run lands on one that has yet to move.
    for (const TRun& run : runs) {
        if (run.To < run.From)
            move(run);
    }
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (run->To > run->From)
            move(*run);
    }
    for (size_t i = 0; i < adds.size(); ++i)
        data[addedAt[i]] = stored[i];
    if (newCount < oldCount)
        FRefs.Resize(newCount);
    for (const TLineRef ref : stored)
        NoteAdded(ref);
}

void TStringList::Insert(int index, const QByteArray& line)
{
    if (IsView(line)) {
        Insert(index, QByteArray(line.constData(), line.size()));
        return;
    }
    if (FSorted) {
        Add(line);
        return;
    }
    CompactAdded();
    const TLineRef ref = Store(line);
    FRefs.Insert(index, ref);
    NoteAdded(ref);
}

void TStringList::NoteAdded(TLineRef ref)
{
    FSavesAsLoaded = false;
    const QByteArrayView line = View(ref);
    if (FAllFast && FSorted && !Collation().FastEligible(line))
        FAllFast = false;
    FEncoding = TypedEncodingWith(FEncoding, line);
    LineAdded(line);
}

void TStringList::Delete(int index)
{
    LineRemoved(Line(index));
    Forget(FRefs[index]);
    FRefs.Erase(index);
    FSavesAsLoaded = false;
}

void TStringList::DeleteWhere(const std::function<bool(QByteArrayView)>& doomed)
{
    TLineRef* refs = FRefs.Data();
    qsizetype out = 0;
    for (qsizetype i = 0; i < FRefs.Size(); ++i) {
        const QByteArrayView line = View(refs[i]);
        if (doomed(line)) {
            LineRemoved(line);
            Forget(refs[i]);
            FSavesAsLoaded = false;
            continue;
        }
        refs[out++] = refs[i];
    }
    FRefs.Resize(out);
}

void TStringList::Clear()
{
    FRefs.Clear();
    FBuffer.clear();
    FBufferCrLf = false;
    FAddedBlock.clear();
    FAddedWaste = 0;
    FSavesAsLoaded = false;
    FAllFast = true;
    LinesReset();
}

void TStringList::SetSorted(bool sorted)
{
    if (sorted == FSorted)
        return;
    FSorted = sorted;
    if (sorted) {
        if (SortUnique())
            FSavesAsLoaded = false;
        FAllFast = true;
        for (int i = 0; FAllFast && i < Count(); ++i)
            FAllFast = Collation().FastEligible(Line(i));
        LinesReset();
    }
}

// A first line that starts with the mark's bytes (sorted there from further down) would
// lose them at the next load, which reads them as the mark: a mark ahead of it keeps them.
bool TStringList::WritesByteOrderMark() const
{
    return FBom || (Count() > 0 && Line(0).startsWith(kUtf8Bom));
}

QByteArray TStringList::SaveToBytes() const
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < FRefs.Size(); ++i)
        size += qsizetype(FRefs[i].Size & ~kAdded) + 2;
    QByteArray data;
    data.reserve(size + kUtf8Bom.size());
    if (WritesByteOrderMark())
        data.append(kUtf8Bom);
    for (int i = 0; i < Count(); ++i) {
        data.append(Line(i));
        data.append("\r\n", 2);
    }
    return data;
}

void TStringList::SaveToFile(const QString& fileName) const
{
    TSafeWriter writer(fileName);
    if (WritesByteOrderMark())
        writer.Write(kUtf8Bom);
    // Lines that follow each other in one block, CR LF between them, as loaded or added,
    // go out as one run straight from the block. Where the load saw a CR LF after every line,
    // the loaded block is not read again for it: on a large diary that pass would bring the
    // whole file through the cache once more before the write copies it.
    const auto crLfAfter = [this](TLineRef ref) {
        const bool added = ref.Size & kAdded;
        const QByteArray& block = added ? FAddedBlock : FBuffer;
        const qsizetype end = qsizetype(ref.Offset) + (ref.Size & ~kAdded);
        return end + 2 <= block.size() &&
               ((!added && FBufferCrLf) || (block[end] == '\r' && block[end + 1] == '\n'));
    };
    qsizetype i = 0;
    const qsizetype n = FRefs.Size();
    while (i < n) {
        const TLineRef first = FRefs[i];
        if (!crLfAfter(first)) {
            writer.Write(View(first));
            writer.Write(QByteArrayView("\r\n", 2));
            ++i;
            continue;
        }
        // The run: each next line starts right after the last one's CR LF, in the same block.
        const quint32 blockBit = first.Size & kAdded;
        qsizetype end = qsizetype(first.Offset) + (first.Size & ~kAdded) + 2;
        ++i;
        while (i < n && (FRefs[i].Size & kAdded) == blockBit && FRefs[i].Offset == end &&
               crLfAfter(FRefs[i])) {
            end += (FRefs[i].Size & ~kAdded) + 2;
            ++i;
        }
        const char* base = blockBit ? FAddedBlock.constData() : FBuffer.constData();
        writer.Write(QByteArrayView(base + first.Offset, base + end));
    }
    writer.Commit();
}

bool TStringList::SameLines(const TStringList& other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        if (Line(i) != other.Line(i))
            return false;
    }
    return true;
}

void TStringList::SwapLines(TStringList& other)
{
    FRefs.Swap(other.FRefs);
    FBuffer.swap(other.FBuffer);
    std::swap(FBufferCrLf, other.FBufferCrLf);
    FAddedBlock.swap(other.FAddedBlock);
    std::swap(FAddedWaste, other.FAddedWaste);
    std::swap(FEncoding, other.FEncoding);
    std::swap(FBom, other.FBom);
    std::swap(FIgnored, other.FIgnored);
    std::swap(FSavesAsLoaded, other.FSavesAsLoaded);
    std::swap(FAllFast, other.FAllFast);
    LinesReset();
    other.LinesReset();
}

void TStringList::LineAdded(QByteArrayView) {}

void TStringList::LineRemoved(QByteArrayView) {}

void TStringList::LinesReset() {}
