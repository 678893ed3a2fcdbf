// Starts a program and reports how long it took from exec to its first mapped window, as the
// X server saw it: the watcher listens for MapNotify on the root window (no window manager
// may run, so top-level windows are mapped directly). Then it reads the program's resident
// memory a fixed time after the start and kills it.
//
// Usage: startup_mapwatch <rss-delay-ms> <program> [args...]
// Prints: <milliseconds to first map> <resident KiB>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

long ResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <rss-delay-ms> <program> [args...]\n", argv[0]);
        return 2;
    }
    const int rssDelayMs = std::atoi(argv[1]);

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "mapwatch: cannot connect to the X server\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("mapwatch: exec");
        _exit(127);
    }

    double mappedMs = -1;
    pollfd fd = {xcb_get_file_descriptor(connection), POLLIN, 0};
    while (mappedMs < 0) {
        if (poll(&fd, 1, 10000) <= 0)
            break;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            free(event);
            if (mapped && mappedMs < 0)
                mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        if (xcb_connection_has_error(connection))
            break;
    }

    long rss = -1;
    if (rssDelayMs > 0) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(rssDelayMs));
        rss = ResidentKiB(child);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    if (mappedMs < 0) {
        std::fprintf(stderr, "mapwatch: no window was mapped\n");
        return 1;
    }
    std::printf("%.2f %ld\n", mappedMs, rss);
    return 0;
}
