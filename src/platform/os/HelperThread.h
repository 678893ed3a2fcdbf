#pragma once

#include <functional>

#include <pthread.h>

// A thread that works beside the one that starts it, as std::thread, with one difference:
// started from a process's only thread, it starts on another processor than its creator's,
// where there is one. Linux puts a new thread on its creator's processor and moves it to an
// idle one only at a later balance, some milliseconds on; a helper of a pass that lasts
// about that long (a command's load of a large diary) would spend most of it taking turns
// with its creator. From its first step on it may run anywhere the process may.
class THelperThread
{
public:
    THelperThread() noexcept = default;
    // Throws std::system_error, as std::thread does, when no thread can be had.
    explicit THelperThread(std::function<void()> work);
    THelperThread(THelperThread&& other) noexcept;
    THelperThread& operator=(THelperThread&& other) noexcept;
    // Joins a thread still running.
    ~THelperThread();

    bool Joinable() const noexcept { return FJoinable; }
    void Join();

private:
    pthread_t FId{};
    bool FJoinable = false;
};
