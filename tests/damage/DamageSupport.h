#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a run of the damage helper process did.
struct THelperRun
{
    bool Finished = false; // false: it hung and was killed at the time limit
    bool Crashed = false;  // ended by a signal
    int ExitCode = -1;
    QByteArray Out;
    QString Err; // the store's error message, trimmed
};

// Runs damage_helper with the arguments in dir as current directory; env adds NAME=value.
THelperRun RunHelper(const QString& dir, const QStringList& args, int timeoutMs = 30000,
                     const QStringList& env = {});

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);
// The names in dir, hidden ones included, sorted.
QStringList DirEntries(const QString& dir);

// A canonical "Events.txt" (sorted, CR LF, as a save writes it) of about the given size,
// its lines varied by seed so two results differ all through.
QByteArray MakeEventsFile(qsizetype approxBytes, int seed);
// A notes text of about the given size in CR LF lines.
QByteArray MakeNotesFile(qsizetype approxBytes, int seed);
