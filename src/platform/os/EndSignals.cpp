#include "EndSignals.h"

#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int gSignalPipe[2] = {-1, -1};
volatile std::sig_atomic_t gSignalled = 0;

extern "C" void OnSessionSignal(int signal)
{
    // Asked again while the first request is still waiting or saving: end now, as the
    // session would, by the signal's own default action once this handler returns.
    if (gSignalled) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    gSignalled = 1;
    // The interrupted code may be about to read errno, which the write below can change.
    const int savedErrno = errno;
    const char byte = 1;
    // Nothing to do on failure: a byte already waiting asks the same.
    [[maybe_unused]] const auto written = ::write(gSignalPipe[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

int CatchEndSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalPipe) != 0)
        return -1;
    gSignalled = 0;
    struct sigaction action = {};
    action.sa_handler = OnSessionSignal;
    sigemptyset(&action.sa_mask);
    // One handler at a time, so two signals cannot both be taken for the first.
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    return gSignalPipe[1];
}

void DrainEndSignals()
{
    char buffer[16];
    while (::read(gSignalPipe[1], buffer, sizeof buffer) > 0) {
    }
}

void StopCatchingEndSignals()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

void CloseEndSignals()
{
    for (int& fd : gSignalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
