#pragma once

#include <QByteArray>
#include <QString>

// The XDG autostart entry that starts the program minimised on a diary folder at login.
class TAutostart
{
public:
    // $XDG_CONFIG_HOME/autostart/dayleaf.desktop, or under ~/.config when that is unset.
    static QString EntryPath();
    static bool IsEnabled();
    // Writes the entry for this program and folder; throws with the message to show.
    static void Enable(const QString& program, const QString& folder);
    // Removes the entry, if any; throws with the message to show.
    static void Disable();

    static QByteArray EntryText(const QString& program, const QString& folder);
    // One argument of an Exec key, quoted so that the launcher passes it unchanged.
    static QString ExecArgument(const QString& argument);
};
