#pragma once

#include <QString>

// Makes path a folder only this user may change: created 0700 when missing (its missing
// parents too). Refused, with why set to a sentence for the user, when it is a symbolic
// link, not a folder, someone else's, or writable by its group or by others.
bool MakePrivateFolder(const QString& path, QString* why = nullptr);

// Dayleaf's state folder, $XDG_STATE_HOME/dayleaf (default ~/.local/state/dayleaf), made
// private with MakePrivateFolder. Empty, with why set, when it is refused or cannot be made.
QString StateFolder(QString* why = nullptr);
// Where that folder is, without making or checking it.
QString StateFolderPath();

// The settings file, $XDG_CONFIG_HOME/dayleaf/dayleaf.conf, for the window and the commands
// alike; neither makes nor checks it.
QString SettingsFilePath();
