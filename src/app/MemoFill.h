#pragma once

#include <functional>

class QPlainTextEdit;

// Replaces a memo's text, keeping the caret where it was as far as the new text allows. The
// fill is not the user's typing: the memo is left unmodified, with nothing to undo.
void ReplaceMemoText(QPlainTextEdit* memo, const std::function<void()>& fill);
