/*
 * Runs TSessionBusLookup against a shell script in place of the real launcher and checks whether
 * it was started, how, and what became of DBUS_SESSION_BUS_ADDRESS. init builds a folder and an
 * environment in which a launch is due; the tests then change what should prevent it or spoil its
 * answer. The script writes its arguments and open descriptors to files beside itself, so these
 * may be read only after the lookup has finished, by Finish() or by its destructor.
 */
#include "SessionBus.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char kMachineId[] = "0123456789abcdef0123456789abcdef";
// The same text as in the script's printf lines. There a NUL and eight more bytes follow it, and
// the lookup must take only what stands before the NUL.
constexpr char kAddress[] = "unix:path=/run/fake-bus,guid=00";

// Stands in for dbus-launch: writes down how it was run, then answers as the file "mode"
// beside it says.
constexpr char kFakeLauncher[] = R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$@" > "$here/args"
readlink /proc/$$/fd/0 > "$here/stdin"
readlink /proc/$$/fd/2 > "$here/stderr"
for fd in /proc/$$/fd/*; do readlink "$fd"; done > "$here/fds"
case $(cat "$here/mode") in
ok) printf 'unix:path=/run/fake-bus,guid=00\000\001\002\003\004\005\006\007\010' ;;
failed) printf 'unix:path=/run/fake-bus,guid=00\000'; exit 1 ;;
silent) ;;
esac
)";

// The variables the lookup reads, as they were before each test.
class TSavedEnvironment
{
public:
    TSavedEnvironment()
    {
        // A null entry records an unset variable, an empty one a variable set to nothing. Entries
        // follow the order of kNames, which lets the destructor pair them by index.
        for (const char* name : kNames)
            FValues.append(qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    }
    ~TSavedEnvironment()
    {
        for (int i = 0; i < FValues.size(); ++i)
            Set(kNames[i], FValues[i]);
    }
    // A null value unsets the variable.
    static void Set(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

private:
    static constexpr const char* kNames[] = {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY",
                                             "XDG_RUNTIME_DIR"};
    QList<QByteArray> FValues;
};

// Null when unset. QByteArray's comparison takes null and empty as equal, so expected values may
// use either.
QByteArray Address()
{
    return qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")
               ? qgetenv("DBUS_SESSION_BUS_ADDRESS")
               : QByteArray();
}

bool Write(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    // The file is closed on return, which flushes it for whoever reads it next.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that is missing or cannot be opened reads as empty, so a comparison with expected text
// fails instead of stopping the run.
QByteArray Read(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSessionBus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startsOnlyWhereLibdbusWould_data();
    void startsOnlyWhereLibdbusWould();
    void takesTheAddressOnlyFromAnAnswerThatSucceeded_data();
    void takesTheAddressOnlyFromAnAnswerThatSucceeded();
    void theLauncherGetsNoneOfOurFiles();

private:
    TSessionBusLookup::TSources Sources() const
    {
        TSessionBusLookup::TSources sources;
        sources.Launcher =
            QFile::encodeName(FDir->filePath(QStringLiteral("launcher"))).toStdString();
        // The first is missing: the second counts.
        sources.MachineIdFiles = {FDir->filePath(QStringLiteral("no-such-id")).toStdString(),
                                  FDir->filePath(QStringLiteral("machine-id")).toStdString()};
        return sources;
    }
    // Writing "args" is the script's first output, and init gives each test row a new folder, so
    // the file's presence means this row's lookup started the launcher.
    bool Ran() const { return QFile::exists(FDir->filePath(QStringLiteral("args"))); }

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TSavedEnvironment> FSaved;
};

void TestSessionBus::init()
{
    FSaved = std::make_unique<TSavedEnvironment>();
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    const QString launcher = FDir->filePath(QStringLiteral("launcher"));
    QVERIFY(Write(launcher, kFakeLauncher));
    // The shell has to read the script as well as being allowed to execute it.
    QVERIFY(QFile::setPermissions(launcher, QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(Write(FDir->filePath(QStringLiteral("mode")), "ok"));
    QVERIFY(Write(FDir->filePath(QStringLiteral("machine-id")), QByteArray(kMachineId) + '\n'));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DISPLAY", ":99");
    // The folder holds no "bus" yet, so no user bus stands in the way of a launch.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(FDir->path()));
}

// The first row is the case that launches; the others vary one condition each. A null value means
// unset, or no file at all for the machine id.
void TestSessionBus::startsOnlyWhereLibdbusWould_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QString>("userBus"); // what stands at $XDG_RUNTIME_DIR/bus
    QTest::addColumn<QByteArray>("machineId");
    QTest::addColumn<bool>("starts");

    const QByteArray unset;
    // Blanks before and a line end after: the launcher must still be handed the bare 32 digits.
    const QByteArray id = QByteArray("  ") + kMachineId + "\n";
    QTest::newRow("no bus named, a display") << unset << QByteArray(":99") << "" << id << true;
    QTest::newRow("a bus named") << QByteArray("unix:path=/x") << QByteArray(":99") << "" << id
                                 << false;
    // Set to nothing still counts as set here, whereas an empty DISPLAY below counts as no
    // display.
    QTest::newRow("an empty bus address")
        << QByteArray("") << QByteArray(":99") << "" << id << false;
    QTest::newRow("no display") << unset << unset << "" << id << false;
    QTest::newRow("an empty display") << unset << QByteArray("") << "" << id << false;
    QTest::newRow("a user bus") << unset << QByteArray(":99") << "socket" << id << false;
    QTest::newRow("a file where the user bus would be")
        << unset << QByteArray(":99") << "file" << id << true;
    QTest::newRow("no machine id") << unset << QByteArray(":99") << "" << QByteArray() << false;
    // 16 digits where 32 are needed.
    QTest::newRow("a short machine id")
        << unset << QByteArray(":99") << "" << QByteArray("0123456789abcdef") << false;
    // The length is right, but the last character, "g", is no hexadecimal digit.
    QTest::newRow("a machine id that is no number")
        << unset << QByteArray(":99") << "" << QByteArray("0123456789abcdef0123456789abcdeg")
        << false;
}

void TestSessionBus::startsOnlyWhereLibdbusWould()
{
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, display);
    QFETCH(QString, userBus);
    QFETCH(QByteArray, machineId);
    QFETCH(bool, starts);

    TSavedEnvironment::Set("DBUS_SESSION_BUS_ADDRESS", address);
    TSavedEnvironment::Set("DISPLAY", display);
    const QString bus = FDir->filePath(QStringLiteral("bus"));
    if (userBus == QLatin1String("socket")) {
        // Binding creates the socket file, and closing the descriptor leaves it there with nobody
        // listening. Its being a socket is enough to stop the launch; the plain file in the other
        // branch is not.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(fd >= 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(bus);
        // A long temporary path would overrun sun_path in the copy below. The strict comparison
        // leaves room for a final NUL, which the zeroed struct supplies.
        QVERIFY(size_t(path.size()) < sizeof where.sun_path);
        std::memcpy(where.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
        ::close(fd);
    } else if (userBus == QLatin1String("file")) {
        QVERIFY(Write(bus, ""));
    }
    const QString idFile = FDir->filePath(QStringLiteral("machine-id"));
    // init wrote a valid id, which would otherwise remain in the row that wants none.
    QFile::remove(idFile);
    if (!machineId.isNull())
        QVERIFY(Write(idFile, machineId));

    TSessionBusLookup lookup(Sources());
    lookup.Finish();

    QCOMPARE(Ran(), starts);
    // Without a launch the variable must keep the value it had.
    QCOMPARE(Address(), starts ? QByteArray(kAddress) : address);
    if (starts) {
        // One argument a line, compared as a whole, so an extra, missing or reordered one fails.
        QCOMPARE(Read(FDir->filePath(QStringLiteral("args"))),
                 QByteArray("--autolaunch\n") + kMachineId + "\n--binary-syntax\n--close-stderr\n");
    }
}

void TestSessionBus::takesTheAddressOnlyFromAnAnswerThatSucceeded_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("launcherThere");
    QTest::addColumn<QByteArray>("address");

    QTest::newRow("an address") << QByteArray("ok") << true << QByteArray(kAddress);
    // The address is printed in full, but the exit status is 1, so it must not be used.
    QTest::newRow("an address, then failure") << QByteArray("failed") << true << QByteArray();
    QTest::newRow("no answer") << QByteArray("silent") << true << QByteArray();
    // The mode stays "ok", so only the missing launcher can be the cause.
    QTest::newRow("no launcher") << QByteArray("ok") << false << QByteArray();
}

void TestSessionBus::takesTheAddressOnlyFromAnAnswerThatSucceeded()
{
    QFETCH(QByteArray, mode);
    QFETCH(bool, launcherThere);
    QFETCH(QByteArray, address);

    QVERIFY(Write(FDir->filePath(QStringLiteral("mode")), mode));
    if (!launcherThere)
        QVERIFY(QFile::remove(FDir->filePath(QStringLiteral("launcher"))));
    {
        // Left to the destructor, as when the window cannot be loaded.
        TSessionBusLookup lookup(Sources());
    }
    // Nothing called Finish(), so the destructor must have waited for the script; otherwise "args"
    // might not be there yet.
    QCOMPARE(Ran(), launcherThere);
    QCOMPARE(Address(), address);
}

void TestSessionBus::theLauncherGetsNoneOfOurFiles()
{
    // Left open across an exec, as a library might leave one; and for a while this
    // process's input and error output too, so that the launcher would show them.
    const QByteArray held = QFile::encodeName(FDir->filePath(QStringLiteral("held")));
    const int fd = ::open(held.constData(), O_RDWR | O_CREAT, 0600);
    QVERIFY(fd >= 0);
    // Kept so that this process gets its own input and error output back afterwards.
    const int input = ::dup(0);
    const int errors = ::dup(2);
    // Checked before the two are replaced: a failed check returns at once, and from there on it
    // would leave them pointing at the held file. The next checks wait until all is restored.
    QVERIFY(input >= 0 && errors >= 0);
    ::dup2(fd, 0);
    ::dup2(fd, 2);
    {
        TSessionBusLookup lookup(Sources());
        lookup.Finish();
    }
    ::dup2(input, 0);
    ::dup2(errors, 2);
    ::close(input);
    ::close(errors);
    ::close(fd);

    QVERIFY(Ran());
    QCOMPARE(Read(FDir->filePath(QStringLiteral("stdin"))), QByteArray("/dev/null\n"));
    QCOMPARE(Read(FDir->filePath(QStringLiteral("stderr"))), QByteArray("/dev/null\n"));
    // Split into lines to compare whole paths. Descriptors 0, 2 and fd all led to the held file,
    // so any of them passed on would show up here.
    const QList<QByteArray> open = Read(FDir->filePath(QStringLiteral("fds"))).split('\n');
    QVERIFY2(!open.contains(held), Read(FDir->filePath(QStringLiteral("fds"))).constData());
    // Closing the descriptors must not cost the launcher the output its answer comes through.
    QCOMPARE(Address(), QByteArray(kAddress));
}

QTEST_GUILESS_MAIN(TestSessionBus)
#include "tst_sessionbus.moc"
