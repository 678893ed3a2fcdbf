/*
 * Checks typed, composed and pasted text against a capacity before the base editor inserts it. The
 * three event handlers pass the candidate text to Takes(), which first tries a cheap upper bound
 * and measures the whole resulting text only when that bound is too high.
 */
#include "Memo.h"

#include "ErrorReport.h"
#include "Exceptions.h"
#include "MemoLines.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace {

QString WithLineFeeds(QString text)
{
    // Pairs go first; otherwise each "\r\n" would end up as two line feeds.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {}

void TMemo::SetCapacity(qint64 capacity, int maxUnitCost, TMeasure measure)
{
    // A negative capacity turns checking off; with any other, measure must be callable.
    FCapacity = capacity;
    FMaxUnitCost = maxUnitCost;
    FMeasure = std::move(measure);
}

bool TMemo::Takes(const QString& inserted)
{
    if (FCapacity < 0 || inserted.isEmpty())
        return true;
    const QTextCursor cursor = textCursor();
    const qsizetype start = cursor.selectionStart();
    const qsizetype end = cursor.selectionEnd();
    // characterCount() counts the final paragraph separator too.
    const qint64 units = document()->characterCount() - 1 - (end - start) + inserted.size();
    // With 10 units, 4 of them selected and 6 inserted, 12 remain; at a maxUnitCost of 3 they take
    // at most 36, so a capacity of 36 needs no measuring.
    if (units * FMaxUnitCost <= FCapacity)
        return true;
    // Near the capacity only: measure the text as it would be.
    QString text = TMemoLines::MemoText(this);
    text.replace(start, end - start, WithLineFeeds(inserted));
    if (FMeasure(text) <= FCapacity)
        return true;
    ShowException(EMemoCapacityError());
    return false;
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Return and Enter are named because their text is a control character, which isPrint()
    // rejects.
    const bool inserts = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                         (!text.isEmpty() && text.at(0).isPrint());
    if (inserts && !isReadOnly() &&
        !Takes(event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                   ? QStringLiteral("\n")
                   : text)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty() && !Takes(event->commitString())) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TMemo::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText() && !Takes(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}
