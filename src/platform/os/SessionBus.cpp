/*
 * Runs the launcher in a child process and puts the bus address it prints into this process's
 * environment. The constructor checks the conditions, reads a machine id and spawns the child with
 * its stdout on a pipe; Finish reads that pipe to its end, reaps the child and sets the variable.
 * FChild and FAnswer are set together, only after a successful spawn, and a negative FChild tells
 * Finish that there is nothing to do.
 */
#include "SessionBus.h"

#include "PlainFile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// libdbus reads a machine id as 32 hexadecimal digits, spaces around them allowed.
std::string ReadMachineId(const std::vector<std::string>& files)
{
    // A file that cannot be opened or holds no valid id is passed over for the next.
    for (const std::string& file : files) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char buffer[128];
        const long got = ReadPlainFile(fd, buffer, sizeof buffer);
        ::close(fd);
        std::string text(buffer, size_t(got > 0 ? got : 0));
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        size_t start = 0;
        while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
            ++start;
        text.erase(0, start);
        // Exactly 32 digits once the spaces around them are gone: 31, or a dashed id of 36
        // characters, is refused.
        bool hex = text.size() == 32;
        for (const char c : text)
            hex = hex && std::isxdigit(static_cast<unsigned char>(c));
        if (hex)
            return text;
    }
    return {};
}

bool HasUserBus()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime)
        return false;
    struct stat st
    {
    };
    const std::string bus = std::string(runtime) + "/bus";
    // lstat, so a link named bus does not count, even one to a socket.
    return ::lstat(bus.c_str(), &st) == 0 && st.st_uid == ::getuid() && S_ISSOCK(st.st_mode);
}

bool LibdbusWouldLaunch()
{
    if (::getauxval(AT_SECURE) != 0 || std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    const char* display = std::getenv("DISPLAY");
    return display && *display != '\0' && !HasUserBus();
}

} // namespace

TSessionBusLookup::TSessionBusLookup(const TSources& sources)
{
    if (!LibdbusWouldLaunch())
        return;
    std::string id = ReadMachineId(sources.MachineIdFiles);
    if (id.empty())
        return;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return;
    // As libdbus runs it: nothing to read, the answer on stdout, no error text, and none of
    // this process's files; the daemon it may start outlives us.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        return;
    }
    // The actions run in this order: the pipe must become stdout before everything from 3 up is
    // closed.
    const bool ready =
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 1) == 0 &&
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
    std::string program = sources.Launcher;
    char autolaunch[] = "--autolaunch";
    char binary[] = "--binary-syntax";
    char closeStderr[] = "--close-stderr";
    char* argv[] = {program.data(), autolaunch, id.data(), binary, closeStderr, nullptr};
    pid_t child = -1;
    // posix_spawn, unlike fork, copies none of this process's pages.
    if (ready && posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ) == 0) {
        FChild = child;
        FAnswer = pipe[0];
    } else {
        ::close(pipe[0]);
    }
    // Our own write end must go as well: while it is open, the read in Finish would never come to
    // an end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
}

TSessionBusLookup::TSessionBusLookup() : TSessionBusLookup(TSources{}) {}

TSessionBusLookup::~TSessionBusLookup()
{
    Finish();
}

void TSessionBusLookup::Finish()
{
    if (FChild < 0)
        return;
    // Read before waiting: a child blocked on a full pipe would never exit.
    std::string answer;
    char buffer[512];
    for (long got; (got = ReadPlainFile(FAnswer, buffer, sizeof buffer)) > 0;)
        answer.append(buffer, size_t(got));
    ::close(FAnswer);
    FAnswer = -1;
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(FChild, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // Marks the work as done, so the destructor's call returns at once.
    FChild = -1;
    // The address ends at the first NUL; the launcher's process numbers follow it.
    const std::string address = answer.substr(0, answer.find('\0'));
    // An address counts only from a launcher that exited by itself with 0.
    if (waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !address.empty())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}
