// A child process for the damage tests: it loads or saves a data file through the real
// store code, so a test can kill it, starve it of disk or run it as another user.
//
//   damage_helper load  events|notes FILE [options]
//   damage_helper save  events|notes FILE CONTENT [options]
//   damage_helper cycle events|notes FILE CONTENT_A CONTENT_B [options]
//
// CONTENT is a file whose bytes are loaded into the store (or parsed as notes) and then
// saved to FILE. "cycle" saves A, B, A, ... until killed and writes one line "ready" to
// stdout before the first save. Options:
//   --fsize N     limit the size of any file written to N bytes (RLIMIT_FSIZE)
//   --as-nobody   drop root's rights first, so permission bits count
// Exit 0 on success; on a store error the message goes to stderr and the exit code is 3.
#include "Events.h"
#include "Exceptions.h"
#include "NotesFile.h"
#include "NotesFileIo.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int ExitStoreError = 3;
constexpr int ExitUsage = 2;

QByteArray ReadAll(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "damage_helper: cannot read %s\n", qPrintable(name));
        std::exit(ExitUsage);
    }
    return f.readAll();
}

bool DropToNobody()
{
    if (geteuid() != 0)
        return true; // permission bits already count
    constexpr uid_t Nobody = 65534;
    return setgroups(0, nullptr) == 0 && setgid(Nobody) == 0 && setuid(Nobody) == 0;
}

// One save of CONTENT's bytes through the store or the notes code.
class TSaver
{
public:
    TSaver(bool events, const QByteArray& content) : FIsEvents(events)
    {
        if (FIsEvents) {
            FEvents.LoadFromBytes(content);
        } else {
            TNotesText notes = ParseNotes(content);
            FNotes = notes.Text;
            FEncoding = notes.Encoding;
        }
    }

    void SaveTo(const QString& name)
    {
        if (FIsEvents)
            FEvents.SaveToFile(name);
        else
            SaveNotesFile(name, FNotes, FEncoding);
    }

private:
    bool FIsEvents;
    TEvents FEvents;
    QString FNotes;
    TTextEncoding FEncoding = TTextEncoding::Utf8;
};

int Run(const QStringList& args)
{
    if (args.size() < 3)
        return ExitUsage;
    const QString command = args[0];
    const bool events = args[1] == QLatin1String("events");
    const QString file = args[2];
    QStringList operands;
    for (int i = 3; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--fsize") && i + 1 < args.size()) {
            const rlim_t limit = args[++i].toULongLong();
            const rlimit lim{limit, limit};
            // Past the limit write() must fail with EFBIG instead of killing the process.
            std::signal(SIGXFSZ, SIG_IGN);
            if (setrlimit(RLIMIT_FSIZE, &lim) != 0)
                return ExitUsage;
        } else if (args[i] == QLatin1String("--as-nobody")) {
            if (!DropToNobody())
                return ExitUsage;
        } else {
            operands << args[i];
        }
    }

    if (command == QLatin1String("load")) {
        if (events) {
            TEvents store;
            store.LoadFromFile(file);
            std::printf("lines %d\n", store.Count());
        } else {
            const TNotesText notes = LoadNotesFile(file);
            std::printf("chars %lld\n", static_cast<long long>(notes.Text.size()));
        }
        return 0;
    }
    if (command == QLatin1String("save") && operands.size() == 1) {
        TSaver saver(events, ReadAll(operands[0]));
        saver.SaveTo(file);
        return 0;
    }
    if (command == QLatin1String("cycle") && operands.size() == 2) {
        const QByteArray a = ReadAll(operands[0]);
        const QByteArray b = ReadAll(operands[1]);
        std::printf("ready\n");
        std::fflush(stdout);
        // A new store for each save: one that saved before would merge the other's save
        // from disk, and after the first round every save would write B again.
        for (;;) {
            TSaver(events, a).SaveTo(file);
            TSaver(events, b).SaveTo(file);
        }
    }
    return ExitUsage;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    try {
        return Run(args);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return ExitStoreError;
    }
}
