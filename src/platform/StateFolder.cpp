/*
 * Works out where settings and state live, and makes the state folder private before handing it
 * out. StateFolder takes the path from StateFolderPath and passes it through MakePrivateFolder,
 * which creates the folder first and then checks what is really there, so a folder that existed
 * before meets the same tests as a new one.
 */
#include "StateFolder.h"

#include "Folders.h"
#include "Translations.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

bool MakePrivateFolder(const QString& path, QString* why)
{
    const auto refuse = [&](const QString& reason) {
        if (why)
            *why = TranslatedText("StateFolder", "The folder %1 is not used: %2").arg(path, reason);
        return false;
    };
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(u'/'))
        return refuse(TranslatedText("StateFolder", "it is not an absolute path"));
    // The parents are not checked, only made.
    if (!MakeFolders(QFile::encodeName(clean).toStdString()))
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    // Filled in by the check; only the message about another user's folder shows it.
    unsigned owner = 0;
    switch (CheckOwnFolder(QFile::encodeName(clean).constData(), owner)) {
    case TOwnFolder::Fine:
        return true;
    case TOwnFolder::Unreadable:
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    case TOwnFolder::Link:
        return refuse(TranslatedText("StateFolder", "it is a symbolic link"));
    case TOwnFolder::NotFolder:
        return refuse(TranslatedText("StateFolder", "it is not a folder"));
    case TOwnFolder::OtherUser:
        return refuse(
            TranslatedText("StateFolder", "it belongs to another user (uid %1)").arg(owner));
    case TOwnFolder::OthersWrite:
        return refuse(TranslatedText("StateFolder", "others may write to it"));
    }
    return false;
}

QString SettingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/dayleaf/dayleaf.conf");
}

QString StateFolderPath()
{
    // Only an absolute path counts; anything else is to be ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset or empty variable is not absolute either, so it takes the default too.
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/dayleaf"));
}

QString StateFolder(QString* why)
{
    const QString folder = StateFolderPath();
    // Callers must test for an empty result, which means the folder was refused.
    return MakePrivateFolder(folder, why) ? folder : QString();
}
