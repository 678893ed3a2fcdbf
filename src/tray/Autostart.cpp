#include "Autostart.h"

#include "Exceptions.h"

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
    return ConfigHome() + QStringLiteral("/autostart/dayleaf.desktop");
}

bool TAutostart::IsEnabled()
{
    return QFileInfo(EntryPath()).isFile();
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
                          "Icon=dayleaf\n"
                          "Terminal=false\n")
        .arg(EscapeValue(exec))
        .toUtf8();
}

void TAutostart::Enable(const QString& program, const QString& folder)
{
    const QString path = EntryPath();
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        throw Exception(QStringLiteral("Cannot create folder %1").arg(dir));
    QSaveFile file(path);
    const QByteArray text = EntryText(program, folder);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(path);
    if (file.write(text) != text.size() || !file.commit())
        throw EStreamError(QStringLiteral("Stream write error"));
}

void TAutostart::Disable()
{
    const QString path = EntryPath();
    QFile file(path);
    if (file.exists() && !file.remove())
        throw Exception(QStringLiteral("Cannot delete file %1").arg(path));
}
