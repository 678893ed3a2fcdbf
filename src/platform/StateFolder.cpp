#include "StateFolder.h"

#include "Folders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool MakePrivateFolder(const QString& path, QString* why)
{
    const auto refuse = [&](const QString& reason) {
        if (why)
            *why = QStringLiteral("The folder %1 is not used: %2").arg(path, reason);
        return false;
    };
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(u'/'))
        return refuse(QStringLiteral("it is not an absolute path"));
    // The parents are not checked, only made.
    if (!MakeFolders(QFile::encodeName(clean).toStdString()))
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(clean).constData(), &st) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(st.st_mode))
        return refuse(QStringLiteral("it is a symbolic link"));
    if (!S_ISDIR(st.st_mode))
        return refuse(QStringLiteral("it is not a folder"));
    if (st.st_uid != ::geteuid())
        return refuse(QStringLiteral("it belongs to another user (uid %1)").arg(st.st_uid));
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return refuse(QStringLiteral("others may write to it"));
    return true;
}

QString StateFolderPath()
{
    // Only an absolute path counts; anything else is to be ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/dayleaf"));
}

QString StateFolder(QString* why)
{
    const QString folder = StateFolderPath();
    return MakePrivateFolder(folder, why) ? folder : QString();
}
