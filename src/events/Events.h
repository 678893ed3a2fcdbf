#pragma once

#include "DateTime.h"
#include "DayCounts.h"
#include "EventKind.h"
#include "FileStamp.h"
#include "StringList.h"

#include <QByteArray>
#include <QString>

#include <QList>
#include <utility>

#include <utility>

class TCollation;

// True when the first 10 characters of the line, trimmed, leave exactly 5 (EventLine.h).
bool IsYearlyLine(const QByteArray& line);

// The event store: a sorted line list of dated lines ("yyyy-mm-dd text") and yearly lines
// ("     mm-dd *text"), with the questions the window asks about one day.
// Texts are bytes, each line in its own encoding (see TStringList::Encoding()); the caller
// converts to and from the screen.
//
// Other writers (a second Dayleaf, a script, a sync tool) may change the file at any time.
// The store remembers the file as last read or written (the base: its stat, and a hash of
// its bytes only when the stat alone could mislead) and the lines it has added and removed
// since, compared as the list compares (letter case ignored, but a line edited in letter
// case only counts as removed and added). A save or refresh that finds the file changed
// reads it again and applies those changes on top of it: what the other writer did stays.
class TEvents : public TStringList
{
public:
    TEvents();
    explicit TEvents(const TCollation& collation);

    // Reads no state of the store.
    bool EventOnDate(const QByteArray& line, TDateTime date) const;
    void DeleteEvents(TDateTime date);
    void AddEvent(const QByteArray& text, TDateTime date);
    void AddEvents(const TStrings& lines, TDateTime date);
    // Each text at its own date, ending as AddEvent of each in turn would; one pass over
    // the store.
    void AddEvents(const QList<std::pair<QByteArray, TDateTime>>& events);
    void SetEvents(const TStrings& lines, TDateTime date);
    // Appends owning copies of the texts, in store order.
    void GetEvents(TStrings& lines, TDateTime date) const;
    // ekNone, or whether the first event in store order is dated or yearly.
    TEventKind EventKind(TDateTime date) const;
    // Counts the events of each day now, where a load left it to the first question that
    // needs the counts: a command that only adds a line never does.
    void CountDays() const;

    // Replaces the lines by the file's, which become the base. Errors as the list's load.
    // bytesRead, when given, receives the file's bytes as read.
    void LoadFromFile(const QString& fileName, QByteArray* bytesRead = nullptr);
    // Replaces the lines wholesale: the next save writes them as they are, merging nothing.
    void LoadFromBytes(const QByteArray& data);
    void Clear() override;

    // A file cut short: every read of it (the load, the refresh, the merge on save) decides
    // whether it holds bytes its lines leave out (a NUL and what follows). While the file as
    // last read does, Damaged() holds, and the next save first keeps the whole of it beside
    // the file as "Events (damaged ...).txt"; a save that cannot keep it writes nothing.
    bool Damaged() const { return FDamaged; }
    // "Events.txt holds a NUL byte, and Dayleaf reads it only up to there."
    static QString DamageText(const QString& fileName);
    // Keeps the copy now, when Damaged() (the window does at its start). Returns what to tell
    // the user, empty when nothing was kept. Errors as KeepDamagedCopy.
    QString KeepDamaged(const QString& fileName);
    // What the copies saves have kept since the last take say to the user.
    const QString& DamageNotice() const { return FDamageNotice; }
    QString TakeDamageNotice() { return std::exchange(FDamageNotice, {}); }

    // Writes nothing when the file is still the base and a save would write its bytes
    // again. Else, under the diary lock: if the file is no longer the base, reads it and
    // applies this store's changes since the base to it; writes the lines, which become
    // the base.
    // Errors: EDiaryLockError, EFOpenError (the changed file cannot be read), and the
    // list's save errors; the lines then stay as the merge left them, nothing is lost.
    void SaveToFile(const QString& fileName);
    // Under the diary lock: if the file is no longer the base, reads it and applies this
    // store's unsaved changes to it; writes nothing. True when the lines changed.
    bool Refresh(const QString& fileName);
    // Whether the file is no longer the base: a stat, and a read only when the file was
    // written in the same clock tick as the base was taken.
    bool FileChanged(const QString& fileName) const;

protected:
    void LineAdded(QByteArrayView line) override;
    void LineRemoved(QByteArrayView line) override;
    void LinesReset() override;

private:
    TEventKind ScanEventKind(TDateTime date) const;
    std::vector<qsizetype> DayLines(TDateTime date) const;
    bool DaysFoundByHalves() const;
    void AddLinesStartingWith(QByteArrayView prefix, std::vector<qsizetype>& day) const;
    // Afresh: counting all lines in store order, after the counts were cleared.
    void Tally(QByteArrayView line, int delta, bool afresh = false) const;
    const TDayCounts& Yearly() const
    {
        CountDays();
        return FYearly;
    }
    const TDayCounts& Dated() const
    {
        CountDays();
        return FDated;
    }

    void Track(QByteArrayView line, bool added);
    qsizetype Place(const QList<QByteArray>& lines, QByteArrayView line, bool& found) const;
    bool Differs(const TFileStamp& now, const QString& fileName) const;
    // True when the lines changed.
    bool MergeFromDisk(const QString& fileName);
    // content: the file's bytes behind stamp, when read.
    void SetBase(const TFileStamp& stamp, const QByteArray* content);
    // After a read of the file: damaged when its lines leave bytes out.
    void NoteRead(const QByteArray& data, bool damaged);
    void ForgetBase();

    // How many lines match each month-day (yearly) and each date (dated). Every yearly line
    // that matches a day sorts ahead of every dated one, so these answer EventKind as the
    // scan does. Made by CountDays; until then a line added or removed counts nowhere.
    mutable TDayCounts FYearly;
    mutable TDayCounts FDated;
    // Yearly lines that start with other than five blanks (tabs, say): they stand apart
    // from the others in the store's order.
    mutable int FOddYearly = 0;
    mutable bool FCounted = true;

    // The base. A new store's is a missing file: whatever a save then finds is theirs.
    TFileBase FBase;
    bool FBaseKnown = true; // false: the next save writes the lines as they are
    // Changes since the base, each in the list's order.
    QList<QByteArray> FAdded;
    QList<QByteArray> FRemoved;
    bool FTracking = true;
    // False while a save would write the base's bytes again unchanged.
    bool FChanged = true;
    // The file as last read, while a save still owes it a kept copy.
    bool FDamaged = false;
    QByteArray FDamagedBytes;
    QString FDamageNotice;
};
