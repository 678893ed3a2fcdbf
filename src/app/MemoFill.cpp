#include "MemoFill.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

void ReplaceMemoText(QPlainTextEdit* memo, const std::function<void()>& fill)
{
    const int position = memo->textCursor().position();
    memo->clear();
    fill();
    memo->document()->setModified(false);
    // The fill is not the user's typing: undo must not take it away.
    memo->document()->clearUndoRedoStacks();
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(std::min(position, memo->document()->characterCount() - 1));
    memo->setTextCursor(cursor);
}
