#include "MemoLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TMemoLines::TMemoLines(QPlainTextEdit* memo, const TTextEncoding* encoding)
    : FMemo(memo), FEncoding(encoding)
{
}

QString TMemoLines::MemoText(const QPlainTextEdit* memo)
{
    // toPlainText() would turn no-break spaces into blanks; the raw text keeps them.
    QString text = memo->document()->toRawText();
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
    const QString& line = Lines().at(index);
    if (auto bytes = EncodeText(line, *FEncoding))
        return *bytes;
    // The caller switches the store to UTF-8 before it reads such a text; this keeps every
    // character should one slip through.
    return line.toUtf8();
}

void TMemoLines::Add(const QByteArray& line)
{
    const QString text = DecodeText(line, *FEncoding);
    QTextDocument* document = FMemo->document();
    const QString last = document->lastBlock().text();
    const bool atLineStart = last.isEmpty() || last.back() == QChar::LineSeparator;
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(atLineStart ? text + u'\n' : u'\n' + text + u'\n');
    FLinesValid = false;
}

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
    FLinesValid = false;
}
