#include "HelperThread.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

struct TStart
{
    std::function<void()> Work;
    cpu_set_t Allowed{};
    bool Pinned = false;
};

// Whether the calling thread is its process's only one, so that no other processor works
// for the process.
bool OnlyThread()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char status[4096];
    const ssize_t got = ::read(fd, status, sizeof status - 1);
    ::close(fd);
    if (got <= 0)
        return false;
    status[got] = '\0';
    constexpr char kThreads[] = "\nThreads:";
    const char* threads = std::strstr(status, kThreads);
    return threads && std::strtol(threads + sizeof kThreads - 1, nullptr, 10) == 1;
}

void* Run(void* data)
{
    const std::unique_ptr<TStart> start(static_cast<TStart*>(data));
    // Placed; now free to go wherever the process may.
    if (start->Pinned)
        ::pthread_setaffinity_np(::pthread_self(), sizeof start->Allowed, &start->Allowed);
    start->Work();
    return nullptr;
}

} // namespace

THelperThread::THelperThread(std::function<void()> work)
{
    auto start = std::make_unique<TStart>();
    start->Work = std::move(work);
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    const int here = ::sched_getcpu();
    // Where other threads of the process work, the system's own placement is left alone: a
    // helper sent away from its creator could land beside one of them.
    if (here >= 0 && OnlyThread() &&
        ::sched_getaffinity(0, sizeof start->Allowed, &start->Allowed) == 0 &&
        CPU_ISSET(here, &start->Allowed) && CPU_COUNT(&start->Allowed) > 1) {
        cpu_set_t others = start->Allowed;
        CPU_CLR(here, &others);
        start->Pinned = ::pthread_attr_setaffinity_np(&attributes, sizeof others, &others) == 0;
    }
    int error = ::pthread_create(&FId, &attributes, Run, start.get());
    ::pthread_attr_destroy(&attributes);
    if (error != 0 && start->Pinned) {
        // The other processors may have gone offline since: anywhere, then.
        start->Pinned = false;
        error = ::pthread_create(&FId, nullptr, Run, start.get());
    }
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "cannot start a thread");
    start.release();
    FJoinable = true;
}

THelperThread::THelperThread(THelperThread&& other) noexcept
    : FId(other.FId), FJoinable(std::exchange(other.FJoinable, false))
{
}

THelperThread& THelperThread::operator=(THelperThread&& other) noexcept
{
    if (this != &other) {
        Join();
        FId = other.FId;
        FJoinable = std::exchange(other.FJoinable, false);
    }
    return *this;
}

THelperThread::~THelperThread()
{
    Join();
}

void THelperThread::Join()
{
    if (FJoinable) {
        ::pthread_join(FId, nullptr);
        FJoinable = false;
    }
}
