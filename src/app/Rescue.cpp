#include "Rescue.h"

#include "Events.h"
#include "StateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray DateText(TDateTime date)
{
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return QString::asprintf("%04d-%02d-%02d", year, month, day).toLatin1();
}

// Writes the whole text to a file that did not exist; false leaves nothing behind.
bool WriteNewFile(const QString& path, const QByteArray& text, bool& nameTaken)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    nameTaken = fd < 0 && errno == EEXIST;
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        done += written;
    }
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(name.constData());
        return false;
    }
    return true;
}

} // namespace

QByteArray RescueText(const TRescue& rescue, const TEvents& events)
{
    QByteArray text = "Dayleaf could not save this when the session ended. To keep it, copy it "
                      "back by hand.\r\n";
    if (!rescue.EventsError.isEmpty()) {
        QByteArrayList days;
        for (TDateTime day : rescue.Days)
            days << DateText(day);
        text += "\r\nEvents.txt: " + rescue.EventsError.toUtf8() + "\r\n";
        text += "The events of " + days.join(", ") +
                " as lines of Events.txt (a day without lines has none):\r\n";
        for (int i = 0; i < events.Count(); ++i) {
            const QByteArray line = events.Get(i);
            for (TDateTime day : rescue.Days) {
                if (events.EventOnDate(line, day)) {
                    text += line + "\r\n";
                    break;
                }
            }
        }
    }
    if (!rescue.NotesError.isEmpty()) {
        text += "\r\nNotes.txt: " + rescue.NotesError.toUtf8() + "\r\n";
        text += "The notes, from the next line to the end of this file:\r\n";
        text += rescue.Notes;
    }
    return text;
}

QString WriteRescueFile(const QByteArray& text, const QDateTime& now)
{
    const QString stem =
        QStringLiteral("Dayleaf (rescue %1)").arg(now.toString(QStringLiteral("yyyy-MM-dd HHmm")));
    for (const bool here : {true, false}) {
        // The state folder is made only when the current one refuses; never someone else's.
        QString why;
        const QString folder = here ? QDir::currentPath() : StateFolder(&why);
        if (folder.isEmpty()) {
            std::fprintf(stderr, "dayleaf: %s\n", qPrintable(why));
            continue;
        }
        for (int n = 1; n < 100; ++n) {
            const QString name = n == 1 ? stem : stem + QStringLiteral(" %1").arg(n);
            const QString path = QDir(folder).filePath(name + QStringLiteral(".txt"));
            bool nameTaken = false;
            if (WriteNewFile(path, text, nameTaken))
                return path;
            if (!nameTaken)
                break;
        }
    }
    return {};
}
