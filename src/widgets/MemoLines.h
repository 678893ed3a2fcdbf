#pragma once

#include "Encoding.h"
#include "Strings.h"

#include <QByteArrayList>
#include <QHash>
#include <QStringList>

class QPlainTextEdit;

// How a memo's lines map to a file's bytes. A line the memo was filled with that comes back
// with the same text gets its own bytes back, whatever encoding they are in; any other line
// is written in Typed when that holds it, else in UTF-8.
struct TLineBytes
{
    TTextEncoding Typed = TTextEncoding::Utf8;
    // The bytes behind each text filled in, in the order they came (a text may come twice).
    QHash<QString, QByteArrayList> Filled;

    QString Decode(const QByteArray& line);
    // The bytes of the n-th line (from 0) with this text.
    QByteArray Encode(const QString& text, int n);
};

// A memo's text seen as a line list. The count is the number of text lines, a last empty
// line not counting; line i is its text without the line break; adding to a text that is
// empty or ends with a line break appends the line and a line break. The memo itself holds
// Unicode text; the bytes follow the given TLineBytes, which Clear empties and Add fills.
// The view reads the text once, so take a fresh one for each use.
class TMemoLines : public TStrings
{
public:
    TMemoLines(QPlainTextEdit* memo, TLineBytes* bytes);

    int Count() const override;
    QByteArray Get(int index) const override;
    void Add(const QByteArray& line) override;
    void Delete(int index) override;
    void Clear() override;

    // The memo's whole text with '\n' between lines, every character kept as typed.
    static QString MemoText(const QPlainTextEdit* memo);

private:
    const QStringList& Lines() const;

    QPlainTextEdit* FMemo;
    TLineBytes* FBytes;
    mutable QStringList FLines;
    mutable bool FLinesValid = false;
};
