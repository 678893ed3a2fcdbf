/*
 * Merges by whole-line membership tests, so positions and repeat counts play no part.
 */
#include "DayMerge.h"

QStringList MergeDayLines(const QStringList& base, const QStringList& ours,
                          const QStringList& theirs)
{
    QStringList merged;
    for (const QString& line : theirs) {
        // With base A, B, ours A and theirs A, B, C, this keeps A and C.
        if (!base.contains(line) || ours.contains(line))
            merged << line;
    }
    for (const QString& line : ours) {
        if (!base.contains(line) && !merged.contains(line))
            merged << line;
    }
    return merged;
}
