#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// The display's session bus, looked up by the dayleaf program before any library of Qt is
// mapped. With neither DBUS_SESSION_BUS_ADDRESS nor a user bus, libdbus asks dbus-launch for
// the bus of the X display, and forks the whole process to run it: by then a large one, busy
// starting the window, whose every page written after the fork faults once more. Asked here,
// at the start and without a fork, the answer is ready before the window connects, and it is
// left where libdbus looks first. The same question, the same program, the same bus.
class TSessionBusLookup
{
public:
    struct TSources
    {
        std::string Launcher = "/usr/bin/dbus-launch";
        // The first that holds a machine id counts, as in libdbus.
        std::vector<std::string> MachineIdFiles = {"/var/lib/dbus/machine-id", "/etc/machine-id"};
    };

    // Starts the launcher where libdbus would: DBUS_SESSION_BUS_ADDRESS unset, no socket of
    // this user at $XDG_RUNTIME_DIR/bus, DISPLAY set, a machine id, not setuid. Else nothing.
    explicit TSessionBusLookup(const TSources& sources);
    TSessionBusLookup();
    // Finishes, if Finish() was not called.
    ~TSessionBusLookup();
    TSessionBusLookup(const TSessionBusLookup&) = delete;
    TSessionBusLookup& operator=(const TSessionBusLookup&) = delete;

    // Waits for the launcher and, when it names a bus, sets DBUS_SESSION_BUS_ADDRESS to it.
    // Without an answer the environment stays as it was, and libdbus asks on its own. Call
    // it while the process has one thread: setenv is not safe beside another's getenv.
    void Finish();

private:
    pid_t FChild = -1;
    int FAnswer = -1;
};
