// A second writer for the merge tests: a store of its own in a process of its own.
//
//   events_writer FILE ID COUNT [--turns OTHER_ID]
//
// Loads FILE, then COUNT times: deletes the line "1999-01-01 ID old I" (put there by the
// test), adds "2030-01-01 ID new I" and saves. With --turns it first waits until the file
// holds the other writer's line I (for ID "a") or I+1's predecessor (for "b"), so the two
// save strictly in turn and every save finds the file changed by the other.
// Exit 0 when done; a store error goes to stderr with exit 3.
#include "Events.h"
#include "Exceptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

QByteArray Line(const QByteArray& date, const QByteArray& id, const char* kind, int i)
{
    return date + ' ' + id + ' ' + kind + ' ' + QByteArray::number(i);
}

bool FileHolds(const QString& fileName, const QByteArray& line)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll().contains("\r\n" + line + "\r\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 6)
        return 2;
    const QString fileName = args[1];
    const QByteArray id = args[2].toUtf8();
    const int count = args[3].toInt();
    const QByteArray other = args.size() == 6 ? args[5].toUtf8() : QByteArray();
    try {
        TEvents events;
        events.LoadFromFile(fileName);
        for (int i = 0; i < count; ++i) {
            if (!other.isEmpty()) {
                // "a" goes first: it waits for b's previous line, b for a's current one.
                const int awaited = id < other ? i - 1 : i;
                while (awaited >= 0 &&
                       !FileHolds(fileName, Line("2030-01-01", other, "new", awaited)))
                    QThread::msleep(2);
            }
            int index = 0;
            if (events.Find(Line("1999-01-01", id, "old", i), index))
                events.Delete(index);
            events.Add(Line("2030-01-01", id, "new", i));
            events.SaveToFile(fileName);
        }
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 3;
    }
    return 0;
}
