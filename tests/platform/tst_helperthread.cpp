#include "HelperThread.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <csignal>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

cpu_set_t OwnProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    return set;
}

// Where the helper ran when its work began, and where it was allowed to run; the creator's
// own processors beside.
struct TSeen
{
    int Processor = -1;
    cpu_set_t Allowed{};
    cpu_set_t Own{};
};

// In a child process, as the only thread of its process (the test's watchdog is another
// thread here), started from a creator first held to its processor when holdToOne.
TSeen SeenByHelperAlone(bool holdToOne)
{
    TSeen seen;
    int ends[2];
    if (pipe(ends) != 0)
        return seen;
    const pid_t child = fork();
    if (child == 0) {
        // A helper that cannot start must fail the test, not leave the child hanging.
        signal(SIGABRT, SIG_DFL);
        alarm(20);
        close(ends[0]);
        if (holdToOne) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(sched_getcpu(), &one);
            sched_setaffinity(0, sizeof one, &one);
        }
        TSeen inChild;
        inChild.Own = OwnProcessors();
        try {
            THelperThread helper([&inChild] {
                inChild.Processor = sched_getcpu();
                CPU_ZERO(&inChild.Allowed);
                pthread_getaffinity_np(pthread_self(), sizeof inChild.Allowed, &inChild.Allowed);
            });
            helper.Join();
        } catch (...) {
            _exit(1);
        }
        const bool sent = write(ends[1], &inChild, sizeof inChild) == ssize_t(sizeof inChild);
        _exit(sent ? 0 : 1);
    }
    close(ends[1]);
    if (child > 0) {
        if (read(ends[0], &seen, sizeof seen) != ssize_t(sizeof seen))
            seen.Processor = -1;
        waitpid(child, nullptr, 0);
    }
    close(ends[0]);
    return seen;
}

} // namespace

class TTestHelperThread : public QObject
{
    Q_OBJECT

private slots:
    void joinWaitsForTheWork()
    {
        std::atomic<bool> done = false;
        THelperThread helper([&done] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            done = true;
        });
        QVERIFY(helper.Joinable());
        helper.Join();
        QVERIFY(done);
        QVERIFY(!helper.Joinable());
    }

    // As a parted scan holds it: an empty helper, then one assigned over it, then another.
    void assigningOverARunningHelperWaitsForIt()
    {
        std::atomic<int> finished = 0;
        std::atomic<bool> released = false;
        THelperThread helper;
        QVERIFY(!helper.Joinable());
        helper = THelperThread([&finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ++finished;
        });
        helper = THelperThread([&] {
            while (!released)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++finished;
        });
        QCOMPARE(finished.load(), 1);
        released = true;
        {
            THelperThread moved(std::move(helper));
            QVERIFY(!helper.Joinable());
        }
        QCOMPARE(finished.load(), 2);
    }

    // Where it starts is a matter of speed (bench/events, BM_Load); that it is not kept
    // from its creator's processor once started is one of correctness.
    void mayRunAnywhereTheProcessMay()
    {
        const cpu_set_t own = OwnProcessors();
        if (CPU_COUNT(&own) < 2)
            QSKIP("needs two processors");
        const TSeen seen = SeenByHelperAlone(false);
        QVERIFY(seen.Processor >= 0);
        QVERIFY(CPU_EQUAL(&seen.Own, &own));
        QVERIFY2(CPU_EQUAL(&seen.Allowed, &seen.Own), "still kept from its creator's processor");
    }

    // The creator held to one processor: nowhere else to start, and the helper still runs.
    void startsWhereTheCreatorIsHeldToOneProcessor()
    {
        const TSeen seen = SeenByHelperAlone(true);
        QVERIFY(seen.Processor >= 0);
        QCOMPARE(CPU_COUNT(&seen.Own), 1);
        QVERIFY(CPU_ISSET(seen.Processor, &seen.Own));
        QVERIFY(CPU_EQUAL(&seen.Allowed, &seen.Own));
    }
};

QTEST_APPLESS_MAIN(TTestHelperThread)
#include "tst_helperthread.moc"
