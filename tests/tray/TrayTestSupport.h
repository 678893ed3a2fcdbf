#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>

// Runs a helper program to its end and returns its standard output. The event loop keeps
// running meanwhile, so a helper may talk to this process (over D-Bus, say).
inline QString Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForStarted(10000);
    (void)QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The windows the window manager lists, as on a taskbar.
inline QList<WId> ClientList()
{
    // "_NET_CLIENT_LIST(WINDOW): window id # 0x400007, 0x600003"
    const QString out = Run("xprop", {"-root", "-notype", "_NET_CLIENT_LIST"});
    QList<WId> ids;
    const qsizetype hash = out.indexOf(u'#');
    if (hash < 0)
        return ids;
    for (const QString& part : out.mid(hash + 1).split(u',', Qt::SkipEmptyParts))
        ids << part.trimmed().toULongLong(nullptr, 16);
    return ids;
}

inline bool IsMapped(WId window)
{
    return Run("xwininfo", {"-id", QString::number(window)}).contains("IsViewable");
}

// The window is off the screen and off the taskbar.
inline bool InTheTray(const QWidget* window)
{
    return !window->isVisible() && !ClientList().contains(window->winId()) &&
           !IsMapped(window->winId());
}

inline bool ShownAgain(const QWidget* window)
{
    return window->isVisible() && !window->isMinimized() && IsMapped(window->winId()) &&
           ClientList().contains(window->winId());
}
