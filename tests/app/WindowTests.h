#pragma once

// What the window's tests share beyond the window fixture: the diary's lines, the day
// colours, another program's writes, and the files this process may not read or write.
#include "AppTestSupport.h"
#include "WindowFixture.h"

#include <QColor>
#include <QFile>

#include <cstdio>
#include <functional>

inline const QColor kRed(255, 0, 0);
inline const QColor kAqua(0, 255, 255);
inline const QColor kLime(0, 255, 0);

// A change on disk is taken in within a second; the margin is for a loaded machine.
constexpr int kRefreshMs = 2000;

inline QByteArray Dated(const char* date, const char* text)
{
    return QByteArray(date) + ' ' + text + "\r\n";
}

// Another program replacing a file as sync tools do: a new file renamed over the old one.
inline void ReplaceFile(const QString& fileName, const QByteArray& bytes)
{
    WriteBytes(fileName + ".sync", bytes);
    std::rename(QFile::encodeName(fileName + ".sync").constData(),
                QFile::encodeName(fileName).constData());
}

// The window fixture as the window's own tests use it: run as an ordinary user where the
// process can, so that permission bits count.
class TWindowTest : public TWindowFixture
{
protected:
    bool FOrdinaryUser = false;

    void InitWindowTestCase()
    {
        QApplication::setApplicationName(QStringLiteral("Dayleaf"));
        FOrdinaryUser = RunAsOrdinaryUser();
    }

    // A file this process cannot write, as a read-only file is to its user.
    bool MakeReadOnly(const QString& fileName)
    {
        return FOrdinaryUser && QFile::setPermissions(fileName, QFileDevice::ReadOwner);
    }

    // A file this process cannot read.
    bool MakeUnreadable(const QString& fileName)
    {
        return FOrdinaryUser && QFile::setPermissions(fileName, QFileDevice::WriteOwner);
    }

    static bool MakeReadableAgain(const QString& fileName)
    {
        return QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Starts on 5 May 2001 and answers the box the start shows: returns what it told.
    TBoxSeen StartTold(bool threaded = false)
    {
        TBoxAnswer box;
        if (!Start(2001, 5, 5, threaded))
            return {};
        return *box;
    }

    // Runs the action and returns what the box it raises told, once the box has come.
    static TBoxSeen Told(const std::function<void()>& action)
    {
        TBoxAnswer box;
        action();
        (void)QTest::qWaitFor([&] { return box->Seen; });
        return *box;
    }

    // Runs the action and returns whether no box came, from it or its queued reactions.
    static bool Quiet(const std::function<void()>& action)
    {
        TBoxAnswer box;
        action();
        return PostedEventsDelivered() && !box->Seen;
    }
};
