#pragma once

#include "BoxAnswer.h"
#include "EventLoop.h"
#include "TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <memory>

#include <sys/prctl.h>
#include <unistd.h>

// Whether the process has a handler of its own for the signal: a window that catches SIGTERM
// is up to the point where a session end waits for its loop.
inline bool Catches(const QProcess& process, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

inline QByteArray Fixture(const QString& name)
{
    return ReadBytes(QStringLiteral(DAYLEAF_TEST_DATA "/app/") + name);
}

// Permission bits mean nothing to root; the tests of read-only and unreadable files run as
// an ordinary user. Returns false when that is not possible.
inline bool RunAsOrdinaryUser()
{
    if (::geteuid() != 0)
        return true;
    const uid_t nobody = 65534;
    if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
        return false;
    // A changed user makes the process undumpable, which stops the leak checker from
    // inspecting it at exit.
    ::prctl(PR_SET_DUMPABLE, 1);
    return true;
}
