#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// A file rewritten in place (where TSafeWriter cannot replace it) is torn when the process
// is killed part-way. Before the first byte goes in, the content the file had is kept in the
// state folder, with the file's identity; the copy goes once the new content is flushed.
// The copy is locked (flock) while its writer lives, so a start tells a leftover from a save
// in progress.
class TInPlaceGuard
{
public:
    // Keeps the content of the file open at fd, which path names. Where the state folder
    // cannot take it, nothing is kept and the write goes on unguarded, as before.
    TInPlaceGuard(int fd, const QString& path);
    // Without Done the copy stays, for the next start to find.
    ~TInPlaceGuard();
    TInPlaceGuard(const TInPlaceGuard&) = delete;
    TInPlaceGuard& operator=(const TInPlaceGuard&) = delete;

    // The new content is on disk: the copy goes.
    void Done();

private:
    QByteArray FName;
    int FFd = -1;
};

struct TInterruptedSave
{
    QString FileName; // the data file, as given
    QString Copy;     // the kept copy beside it
};

// At a start: each leftover in the state folder of an in-place save of one of these files
// becomes a kept copy beside that file ("Events (before interrupted save 2026-12-16
// 1530).txt"); one whose file still holds the same bytes simply goes. Leftovers of other
// files and saves in progress stay. Errors writing a copy leave its leftover for the next
// start and are not reported here.
QList<TInterruptedSave> KeepInterruptedSaves(const QStringList& fileNames, const QDateTime& when);

// What the user is told about one.
QString InterruptedSaveMessage(const TInterruptedSave& save);
