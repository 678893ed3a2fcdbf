/*
 * Presents a memo's text as a list of byte lines and gives lines that were filled in their
 * original bytes back. Add() decodes a line and records its bytes under the text; Get() finds the
 * line's place among equal texts and encodes it by that place. The split lines are cached until
 * the view itself changes the memo.
 */
#include "MemoLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

QString TLineBytes::Decode(const QByteArray& line)
{
    QString text = DecodeLine(line);
    Filled[text].append(line);
    return text;
}

QByteArray TLineBytes::Encode(const QString& text, int n)
{
    const auto filled = Filled.constFind(text);
    // Equal texts can have different bytes, so n picks the matching record; beyond the recorded
    // ones the line counts as typed.
    if (filled != Filled.cend() && n < filled->size())
        return filled->at(n);
    QByteArray bytes = EncodeTypedLine(text, Typed);
    // Typed carries over to the next typed line, so the order of calls can affect the bytes.
    Typed = TypedEncodingWith(Typed, bytes);
    return bytes;
}

TMemoLines::TMemoLines(QPlainTextEdit* memo, TLineBytes* bytes) : FMemo(memo), FBytes(bytes) {}

QString TMemoLines::MemoText(const QPlainTextEdit* memo)
{
    // toPlainText() would turn no-break spaces into blanks; the raw text keeps them.
    QString text = memo->document()->toRawText();
    // Each separator is swapped one for one, so document positions stay valid in the result;
    // TMemo::Takes() relies on this.
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

const QStringList& TMemoLines::Lines() const
{
    if (!FLinesValid) {
        FLines = MemoText(FMemo).split(u'\n');
        // "a\n" splits into "a" and an empty text and counts as one line; an empty memo counts as
        // none.
        if (FLines.back().isEmpty())
            FLines.removeLast();
        FLinesValid = true;
    }
    return FLines;
}

int TMemoLines::Count() const
{
    return static_cast<int>(Lines().size());
}

QByteArray TMemoLines::Get(int index) const
{
    const QStringList& lines = Lines();
    const QString& line = lines.at(index);
    // In the lines x, y, x, index 2 gets n = 1, the second record for x.
    int n = 0;
    for (int i = 0; i < index; ++i)
        n += lines.at(i) == line ? 1 : 0;
    return FBytes->Encode(line, n);
}

void TMemoLines::Add(const QByteArray& line)
{
    const QString text = FBytes->Decode(line);
    QTextDocument* document = FMemo->document();
    const QString last = document->lastBlock().text();
    const bool atLineStart = last.isEmpty() || last.back() == QChar::LineSeparator;
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(atLineStart ? text + u'\n' : u'\n' + text + u'\n');
    FLinesValid = false;
}

// index must be from 0 to Count() - 1. In "a\nb\nc", index 1 gives start 2 and end 4, leaving
// "a\nc".
void TMemoLines::Delete(int index)
{
    // Line numbers follow the line breaks, not the document's blocks, so edit the text.
    const QString text = MemoText(FMemo);
    qsizetype start = 0;
    for (int i = 0; i < index; ++i)
        start = text.indexOf(u'\n', start) + 1;
    qsizetype end = text.indexOf(u'\n', start);
    end = end < 0 ? text.size() : end + 1;
    FMemo->setPlainText(QString(text).remove(start, end - start));
    FLinesValid = false;
}

void TMemoLines::Clear()
{
    FMemo->clear();
    FBytes->Filled.clear();
    FLinesValid = false;
}
