#pragma once

#include <QStringList>

// One day's event texts when typing is laid over a day that changed under it. base: what the
// memo was filled with; ours: the memo now; theirs: the day in the store now. Lines we
// removed go, lines we added come, everything else of theirs stays, in their order.
QStringList MergeDayLines(const QStringList& base, const QStringList& ours,
                          const QStringList& theirs);
