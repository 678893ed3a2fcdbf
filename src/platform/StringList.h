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

// A list of byte lines. In sorted mode it keeps its lines in the collation's order, finds
// places by binary search and ignores a line equal to one present (that one keeps its case).
// Lines loaded from a file are views into the file's bytes, which the list keeps; views
// never leave the list (Get hands out an owning copy).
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
    // Errors (EFOpenError, EReadError) leave the old lines.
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
    // Exact bytes, line by line.
    bool SameLines(const TStringList& other) const;
    // Trades lines, their bytes and their encoding with another list; sorted modes stay.
    void SwapLines(TStringList& other);

protected:
    const TCollation& Collation() const;
    QByteArrayView Line(int index) const { return FLines[index]; }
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
    struct TSorted
    {
        bool Changed = false; // false: the lines were in order already, and stay
        QByteArray Block;     // else the bytes the sorted lines now point into
    };
    TSorted SortUnique(QList<QByteArray>& lines) const;
    void NoteAdded(const QByteArray& line);

    mutable const TCollation* FCollation = nullptr;
    QList<QByteArray> FLines;
    QByteArray FBuffer; // the loaded lines' bytes, which they point into
    bool FSorted = false;
    TTextEncoding FEncoding = TTextEncoding::Utf8;
    bool FBom = false;
    qsizetype FIgnored = 0;
    bool FSavesAsLoaded = false;
};
