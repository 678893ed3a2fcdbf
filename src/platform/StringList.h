#pragma once

#include "Encoding.h"
#include "Strings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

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

    // Replaces all lines. CR LF, a lone CR or a lone LF end a line; a NUL ends the data.
    // Errors (EFOpenError, EReadError) leave the old lines.
    void LoadFromFile(const QString& fileName);
    void LoadFromBytes(const QByteArray& data);
    // Every line followed by CR LF. Errors as TSafeWriter: EFCreateError, EWriteError.
    void SaveToFile(const QString& fileName) const;
    QByteArray SaveToBytes() const;

    // The encoding the loaded bytes were found in; a new list is UTF-8.
    TTextEncoding Encoding() const { return FEncoding; }
    // Re-encodes every line from Windows-1252 to UTF-8 (the order stays as it is).
    void ConvertToUtf8();

    int Compare(QByteArrayView a, QByteArrayView b) const;
    // Exact bytes, line by line.
    bool SameLines(const TStringList& other) const;
    // Trades lines, their bytes and their encoding with another list; sorted modes stay.
    void SwapLines(TStringList& other);

protected:
    const TCollation& Collation() const;
    QByteArrayView Line(int index) const { return FLines[index]; }
    // Deletes every line the predicate picks in one pass, so a large list shifts once.
    void DeleteWhere(const std::function<bool(QByteArrayView)>& doomed);
    // Hooks for an index kept by a descendant.
    virtual void LineAdded(QByteArrayView line);
    virtual void LineRemoved(QByteArrayView line);
    virtual void LinesReset();

private:
    void SortUnique(QList<QByteArray>& lines) const;

    mutable const TCollation* FCollation = nullptr;
    QList<QByteArray> FLines;
    QByteArray FBuffer; // the loaded lines' bytes, which they point into
    mutable QByteArray FSortedBlock; // handed from SortUnique to its caller
    bool FSorted = false;
    TTextEncoding FEncoding = TTextEncoding::Utf8;
};
