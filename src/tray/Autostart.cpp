#include "Autostart.h"

#include "DayleafAppId.h"
#include "Exceptions.h"
#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString ConfigHome()
{
    // A relative value is invalid and is ignored, as the base directory rules say.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

// The escapes of a string value, which the launcher undoes before it splits the arguments.
QString EscapeValue(const QString& value)
{
    QString escaped;
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QLatin1String("\\\\");
            break;
        case u'\n':
            escaped += QLatin1String("\\n");
            break;
        case u'\t':
            escaped += QLatin1String("\\t");
            break;
        case u'\r':
            escaped += QLatin1String("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

QString TAutostart::EntryPath()
{
    return ConfigHome() + QStringLiteral("/autostart/" DAYLEAF_APP_ID ".desktop");
}

QString TAutostart::OldEntryPath()
{
    return ConfigHome() + QStringLiteral("/autostart/dayleaf.desktop");
}

bool TAutostart::IsEnabled()
{
    return QFileInfo(EntryPath()).isFile() || QFileInfo(OldEntryPath()).isFile();
}

QString TAutostart::ExecArgument(const QString& argument)
{
    // Inside double quotes only these four take a backslash; a % would start a field code
    // anywhere, so it is doubled.
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

QByteArray TAutostart::EntryText(const QString& program, const QString& folder)
{
    const QString exec = ExecArgument(program) + QStringLiteral(" --dir ") + ExecArgument(folder) +
                         QStringLiteral(" --minimized");
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Dayleaf\n"
                          "Comment=Desk calendar and diary, started in the notification area\n"
                          "Exec=%1\n"
                          "Icon=" DAYLEAF_APP_ID "\n"
                          "Terminal=false\n")
        .arg(EscapeValue(exec))
        .toUtf8();
}

namespace {

void WriteEntry(const QString& path, const QByteArray& text)
{
    const QString dir = QFileInfo(path).absolutePath();
    // 0777 less the umask, as any program's folders in the user's configuration.
    if (!MakeFolders(QFile::encodeName(dir).toStdString(), 0777) || !QFileInfo(dir).isDir())
        throw Exception(QStringLiteral("Cannot create folder %1").arg(dir));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(path);
    if (file.write(text) != text.size() || !file.commit())
        throw EStreamError(QStringLiteral("Stream write error"));
}

void RemoveEntry(const QString& path)
{
    QFile file(path);
    if (file.exists() && !file.remove())
        throw Exception(QStringLiteral("Cannot delete file %1").arg(path));
}

} // namespace

void TAutostart::Enable(const QString& program, const QString& folder)
{
    WriteEntry(EntryPath(), EntryText(program, folder));
    RemoveEntry(OldEntryPath());
}

void TAutostart::Disable()
{
    RemoveEntry(EntryPath());
    RemoveEntry(OldEntryPath());
}

void TAutostart::MoveOldEntry()
{
    const QString oldPath = OldEntryPath();
    if (!QFileInfo::exists(oldPath))
        return;
    if (!QFileInfo::exists(EntryPath())) {
        // The entry as it was (its folder, anything the user changed), with the icon under
        // its new name: the old one is no longer installed.
        QFile old(oldPath);
        if (!old.open(QIODevice::ReadOnly))
            throw EFOpenError(oldPath);
        QByteArray text = old.readAll();
        if (old.error() != QFileDevice::NoError)
            throw EReadError();
        QList<QByteArray> lines = text.split('\n');
        for (QByteArray& line : lines) {
            if (line == "Icon=dayleaf")
                line = "Icon=" DAYLEAF_APP_ID;
        }
        WriteEntry(EntryPath(), lines.join('\n'));
    }
    RemoveEntry(oldPath);
}
