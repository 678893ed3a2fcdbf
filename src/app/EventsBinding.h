#pragma once

#include "DateTime.h"
#include "MemoLines.h"

#include <QByteArrayList>
#include <QStringList>

class QPlainTextEdit;
class TEvents;

// The events memo bound to the store: the day it shows, the bytes behind its lines, and
// what it was filled with, so that a day another writer changed under it is merged at its
// store rather than overwritten.
class TEventsBinding
{
public:
    TEventsBinding(QPlainTextEdit* memo, TEvents& store);

    // The day whose events the memo shows.
    TDateTime Date() const { return FDate; }
    // Empties the memo and fills it with the given day's lines.
    void Show(TDateTime date);
    // Fills the memo again with its day's lines in the store, keeping the caret.
    void Refill();
    // Puts the memo's lines into the store as the given day's events.
    void Store(TDateTime date);
    // The store holds other lines for the memo's day than it held when the memo last took
    // them: another writer's, taken in by a refresh or by the merge of a save.
    bool BehindStore() const;

private:
    // The day's lines in the store now, to tell whether they changed since the memo's fill.
    QByteArrayList StoredDay(TDateTime date) const;
    void MergedLines(TDateTime date, TStrings& merged);
    // The memo as filled: its texts and its day's lines in the store.
    void RememberFill();

    QPlainTextEdit* FMemo;
    TEvents& FStore;
    TDateTime FDate = 0;
    // The bytes behind the memo's lines.
    TLineBytes FBytes;
    // The texts the memo was filled with, and the store's lines of its day then. When the
    // store's day has changed since, the memo is merged over it at its store: a line another
    // writer added goes only if the user removed it after it was shown.
    QStringList FBase;
    QByteArrayList FDay;
};
