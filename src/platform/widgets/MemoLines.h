#pragma once

#include "Encoding.h"
#include "Strings.h"

#include <QStringList>

class QPlainTextEdit;

// A memo's text seen as a line list. The count is the number of text lines, a last empty
// line not counting; line i is its text without the line break; adding to a text that is
// empty or ends with a line break appends the line and a line break. Lines pass as bytes
// in the encoding the pointer names, the memo itself holds Unicode text. The view reads the
// text once, so take a fresh one for each use.
class TMemoLines : public TStrings
{
public:
    TMemoLines(QPlainTextEdit* memo, const TTextEncoding* encoding);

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
    const TTextEncoding* FEncoding;
    mutable QStringList FLines;
    mutable bool FLinesValid = false;
};
