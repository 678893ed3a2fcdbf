#pragma once

#include "EventsGenerator.h"
#include "TestFiles.h"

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
