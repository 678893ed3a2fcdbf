#pragma once

#include "Encoding.h"
#include "Strings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class TCollation;

// A file's bytes for a load. A file larger than a load takes (kMaxLoadBytes) is refused by
// its size before a byte is read: EFileTooLarge. Else errors as ReadWholeFile.
QByteArray ReadFileForLoad(const QString& fileName);

// A list of byte lines. In sorted mode it keeps its lines in the collation's order, finds
// places by binary search and ignores a line equal to one present (that one keeps its case).
// Lines loaded from a file stay in the file's bytes, which the list keeps, and lines added
// later in one block of their own; the list holds only where each line stands. Views never
// leave the list (Get hands out an owning copy). A load takes data under 2 GiB.
class TStringList : public TStrings
{
public:
    TStringList();
    // Tests and tools pick the collation; the program uses the user's.
    explicit TStringList(const TCollation& collation);
    ~TStringList() override;

    int Count() const override;
    QByteArray Get(int index) const override;
    void Add(const QByteArray& line) override;
    void Delete(int index) override;
    void Clear() override;
    // At the given index when unsorted; a sorted list adds at the line's sorted place.
    void Insert(int index, const QByteArray& line);

    bool Sorted() const { return FSorted; }
    // Switching on sorts the lines and drops later duplicates, as a load does.
    void SetSorted(bool sorted);
    // Sorted: binary search; index is the line's place or where it would go.
    bool Find(const QByteArray& line, int& index) const;
    // Ends as Add of each line, first to last, would; sorted, in one pass over the list
    // rather than one shift of its tail per line.
    void AddLines(QList<QByteArray> lines);

    // Replaces all lines. CR LF, a lone CR or a lone LF end a line; a NUL ends the data.
    // A UTF-8 byte-order mark at the start is no part of the first line.
    // Errors (EFOpenError, EFileTooLarge, EReadError) leave the old lines.
    void LoadFromFile(const QString& fileName);
    void LoadFromBytes(const QByteArray& data);
    // Every line followed by CR LF, after the byte-order mark when WritesByteOrderMark().
    // Errors as TSafeWriter: EFCreateError, EWriteError.
    void SaveToFile(const QString& fileName) const;
    QByteArray SaveToBytes() const;

    // Each line keeps its own bytes, and the lines of a file kept by hand may mix UTF-8 and
    // Windows-1252 (the order reads each line on its own). Encoding() is the one a new line
    // is best written in: Windows-1252 while every non-ASCII line is, else UTF-8.
    TTextEncoding Encoding() const { return FEncoding; }
    bool HasByteOrderMark() const { return FBom; }
    // Whether a save starts with the mark: when the loaded data had one, or when the first
    // line starts with its bytes.
    bool WritesByteOrderMark() const;
    // How many bytes of the loaded data a NUL cut off; a save does not write them back.
    qsizetype IgnoredBytes() const { return FIgnored; }
    // True until the lines change after a load whose data a save would write back
    // unchanged: lines in order and without repeats, each ended by CR LF, nothing after a NUL.
    bool SavesAsLoaded() const { return FSavesAsLoaded; }

    int Compare(QByteArrayView a, QByteArrayView b) const;
    // Sorted, and every line FastEligible for the collation: the order is then the ranks'
    // alone, and the lines that start with the same bytes stand together. (Stays false
    // from the first other line to the next load.)
    bool OrderedByRanks() const { return FSorted && FAllFast; }
    // Exact bytes, line by line.
    bool SameLines(const TStringList& other) const;
    // Trades lines, their bytes and their encoding with another list; sorted modes stay.
    void SwapLines(TStringList& other);

protected:
    const TCollation& Collation() const;
    // Makes other order its lines as this list does, without opening a collator that this
    // list has not opened yet.
    void ShareOrder(TStringList& other) const { other.FCollation = FCollation; }
    QByteArrayView Line(int index) const { return View(FRefs[index]); }
    // Sorted by Compare; of lines that compare equal only the first stays.
    void SortKeepingFirst(QList<QByteArray>& lines) const;
    // Sorted list: deletes the lines at the doomed indexes (ascending), then adds the given
    // lines (as SortKeepingFirst leaves them), ending as Delete and Add one by one would,
    // hooks included; every line moves at most once.
    void ReplaceLines(const std::vector<qsizetype>& doomed, const QList<QByteArray>& lines);
    // Deletes every line the predicate picks in one pass, so a large list shifts once.
    void DeleteWhere(const std::function<bool(QByteArrayView)>& doomed);
    // Hooks for an index kept by a descendant.
    virtual void LineAdded(QByteArrayView line);
    virtual void LineRemoved(QByteArrayView line);
    virtual void LinesReset();

private:
    // A line: where its bytes stand in the loaded buffer or, with kAdded set in Size, in the
    // block of lines added since. Eight bytes, so a million lines cost 8 MB.
    struct TLineRef
    {
        quint32 Offset;
        quint32 Size;
    };
    static constexpr quint32 kAdded = 0x80000000u;

    // The line table, in plain memory: a load fills it in place, sorts in room it reserves
    // at its end and gives that room back without copying.
    class TRefs
    {
    public:
        TRefs() = default;
        ~TRefs();
        TRefs(const TRefs&) = delete;
        TRefs& operator=(const TRefs&) = delete;
        qsizetype Size() const { return FSize; }
        TLineRef* Data() { return FData; }
        const TLineRef* Data() const { return FData; }
        const TLineRef& operator[](qsizetype index) const { return FData[index]; }
        TLineRef& operator[](qsizetype index) { return FData[index]; }
        void Reserve(qsizetype capacity); // throws std::bad_alloc
        void Resize(qsizetype size);
        void Insert(qsizetype index, TLineRef ref);
        void Erase(qsizetype index);
        void ShrinkLeaving(qsizetype spare);
        void Clear();
        void Swap(TRefs& other) noexcept;

    private:
        TLineRef* FData = nullptr;
        qsizetype FSize = 0;
        qsizetype FCapacity = 0;
    };

    QByteArrayView View(TLineRef ref) const
    {
        const char* base = (ref.Size & kAdded) ? FAddedBlock.constData() : FBuffer.constData();
        return {base + ref.Offset, qsizetype(ref.Size & ~kAdded)};
    }
    // Copies the line into the block of added lines.
    TLineRef Store(QByteArrayView line);
    void Forget(TLineRef ref);
    // Drops the bytes of deleted added lines once they outweigh the live ones.
    void CompactAdded();
    // Sorts and drops later duplicates; true when the order changed.
    bool SortUnique();
    // The first inOrder lines are known to be in order already.
    bool SortUniqueFast(const char* buffer, qsizetype count, qsizetype inOrder);
    void NoteAdded(TLineRef ref);

    mutable const TCollation* FCollation = nullptr;
    TRefs FRefs;
    QByteArray FBuffer;       // the loaded bytes, which the lines point into
    bool FBufferCrLf = false; // the load found a CR LF after each of its lines
    QByteArray FAddedBlock;   // lines added since, each followed by CR LF
    qsizetype FAddedWaste = 0;
    bool FSorted = false;
    TTextEncoding FEncoding = TTextEncoding::Utf8;
    bool FBom = false;
    qsizetype FIgnored = 0;
    bool FSavesAsLoaded = false;
    bool FAllFast = true;
};
