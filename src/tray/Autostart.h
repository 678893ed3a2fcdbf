#pragma once

#include <QByteArray>
#include <QString>

// The XDG autostart entry that starts the program minimised on a diary folder at login.
class TAutostart
{
public:
    // $XDG_CONFIG_HOME/autostart/org.dayleaf.Dayleaf.desktop, or under ~/.config when that
    // is unset: named by the application ID, as the menu entry is.
    static QString EntryPath();
    // dayleaf.desktop beside it, the name that versions before the application ID wrote.
    static QString OldEntryPath();
    // An entry under either name.
    static bool IsEnabled();
    // Writes the entry for this program and folder, and removes one under the old name;
    // throws with the message to show.
    static void Enable(const QString& program, const QString& folder);
    // Removes the entry under either name, if any; throws with the message to show.
    static void Disable();
    // Moves an entry under the old name to the new one, its icon renamed too, so that one
    // entry starts Dayleaf at login; where both exist the new one stays and the old goes.
    // Throws with the message to show; the old entry then stays and still works.
    static void MoveOldEntry();

    static QByteArray EntryText(const QString& program, const QString& folder);
    // One argument of an Exec key, quoted so that the launcher passes it unchanged.
    static QString ExecArgument(const QString& argument);
};
