// The program's threads as a crash report finds them: each registered thread is stopped for a moment
// and gives its stack, wherever it waits; the caller, the thread excepted and threads that cannot
// answer are left out; the work threads and the filter threads register themselves.

#include "engine/base/ThreadRegistry.h"

#include <QFile>
#include <QSemaphore>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/base/WorkThread.h"
#include "engine/filter/FilterRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

    qint64 threadId()
    {
        return qint64(::syscall(SYS_gettid));
    }

    // The function a worker waits in; the stack taken while it waits returns into it.
    [[gnu::noinline]] void waitIn(QSemaphore& semaphore)
    {
        semaphore.acquire();
        asm volatile("" ::: "memory");
    }

    // A registered thread that waits in waitIn until released, optionally with the stack signal
    // blocked.
    class Waiter
    {
    public:
        Waiter(const char* kind, const char* name, bool blockSignal = false)
            : m_thread([this, kind, name, blockSignal] {
                if (blockSignal) {
                    sigset_t set;
                    sigemptyset(&set);
                    sigaddset(&set, TThreadRegistry::StackSignal());
                    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
                }
                const TThreadRegistration registration(kind, name);
                id = threadId();
                registered.release();
                waitIn(release);
            })
        {
            registered.acquire();
        }
        ~Waiter()
        {
            release.release();
            m_thread.join();
        }

        QSemaphore registered;
        QSemaphore release;
        std::atomic<qint64> id{0};

    private:
        std::thread m_thread;
    };

    const TThreadRegistry::TThreadStack* find(const QList<TThreadRegistry::TThreadStack>& stacks, qint64 id)
    {
        for (const auto& s : stacks) {
            if (s.threadId == id) {
                return &s;
            }
        }
        return nullptr;
    }

    int countOf(const QList<TThreadRegistry::TThreadStack>& stacks, const QString& kind)
    {
        int n = 0;
        for (const auto& s : stacks) {
            n += s.kind == kind ? 1 : 0;
        }
        return n;
    }

} // namespace

TEST(ThreadRegistry, AWaitingThreadGivesItsStackAndLeavesWhenItEnds)
{
    const int before = TThreadRegistry::Count();
    qint64 endedId = 0;
    {
        Waiter waiter("TWaiter", "waiter-thread-with-a-long-name");
        Waiter excepted("TWaiter", "excepted");
        endedId = waiter.id;
        EXPECT_EQ(TThreadRegistry::Count(), before + 2);

        const QList<TThreadRegistry::TThreadStack> stacks = TThreadRegistry::CaptureStacks(excepted.id);
        EXPECT_EQ(find(stacks, threadId()), nullptr);
        EXPECT_EQ(find(stacks, excepted.id), nullptr);
        const TThreadRegistry::TThreadStack* stack = find(stacks, waiter.id);
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->kind, QStringLiteral("TWaiter"));
        // The system keeps the first 15 bytes of the name.
        EXPECT_EQ(stack->name, QStringLiteral("waiter-thread-w"));
        EXPECT_TRUE(stack->taken.isValid());
        ASSERT_FALSE(stack->addresses.isEmpty());
        // Below the wait itself the stack returns into the function the thread waits in.
        const auto start = reinterpret_cast<quintptr>(&waitIn);
        bool inWait = false;
        for (const quintptr address : stack->addresses) {
            inWait = inWait || (address > start && address < start + 1024);
        }
        EXPECT_TRUE(inWait);

        // Asked again, it answers again.
        ASSERT_NE(find(TThreadRegistry::CaptureStacks(), waiter.id), nullptr);
        EXPECT_NE(find(TThreadRegistry::CaptureStacks(), excepted.id), nullptr);
    }
    EXPECT_EQ(TThreadRegistry::Count(), before);
    EXPECT_EQ(find(TThreadRegistry::CaptureStacks(), endedId), nullptr);
}

TEST(ThreadRegistry, AThreadThatCannotAnswerIsLeftOutAfterTheWait)
{
    Waiter deaf("TWaiter", "deaf", true);
    Waiter waiter("TWaiter", "waiter");
    const QList<TThreadRegistry::TThreadStack> stacks = TThreadRegistry::CaptureStacks(0, 50);
    EXPECT_EQ(find(stacks, deaf.id), nullptr);
    EXPECT_NE(find(stacks, waiter.id), nullptr);
}

// What a fault handler asks of the registry, without its lock: the registered threads with their
// kind and name, and each thread's stack, which the thread writes to the report itself. A thread
// that cannot answer writes nothing, also later.
TEST(ThreadRegistry, AFaultHandlerFindsTheThreadsAndEachWritesItsOwnStack)
{
    // As the fault handlers' installation does: a handler cannot install it.
    TThreadRegistry::InstallStackHandler();
    QTemporaryFile report;
    ASSERT_TRUE(report.open());
    const auto written = [&] {
        QFile file(report.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    qint64 endedId = 0;
    {
        Waiter waiter("TWaiter", "waiter-thread-with-a-long-name");
        Waiter deaf("TWaiter", "deaf", true);
        endedId = waiter.id;
        std::vector<TThreadRegistry::TFaultThread> threads(TThreadRegistry::MaxFaultThreads);
        threads.resize(size_t(TThreadRegistry::FaultThreads(threads.data(), int(threads.size()))));
        const auto found = std::find_if(threads.begin(), threads.end(), [&](const TThreadRegistry::TFaultThread& t) {
            return t.threadId == waiter.id;
        });
        ASSERT_NE(found, threads.end());
        EXPECT_STREQ(found->kind, "TWaiter");
        EXPECT_STREQ(found->name, "waiter-thread-w");

        ASSERT_TRUE(TThreadRegistry::WriteStackForFault(long(waiter.id), report.handle(), 500));
        const QByteArray stack = written();
        // "module(symbol+offset)[address]" lines, down from the wait.
        EXPECT_TRUE(stack.contains(")[0x")) << stack.toStdString();
        EXPECT_TRUE(stack.contains("libQt6Core.so")) << stack.toStdString();
        EXPECT_FALSE(TThreadRegistry::WriteStackForFault(long(deaf.id), report.handle(), 50));
        // Asked again, it answers again.
        ASSERT_TRUE(TThreadRegistry::WriteStackForFault(long(waiter.id), report.handle(), 500));
        EXPECT_EQ(written().size(), 2 * stack.size());
    }
    std::vector<TThreadRegistry::TFaultThread> threads(TThreadRegistry::MaxFaultThreads);
    const int count = TThreadRegistry::FaultThreads(threads.data(), int(threads.size()));
    EXPECT_TRUE(std::none_of(threads.begin(), threads.begin() + count, [&](const TThreadRegistry::TFaultThread& t) {
        return t.threadId == endedId;
    }));
}

// A thread that takes too long to write its stack is given up; when it is done at last, it leaves
// alone the request made of the next thread meanwhile, which then writes its own stack.
TEST(ThreadRegistry, AThreadThatWritesItsStackLateLeavesTheNextRequestStanding)
{
    TThreadRegistry::InstallStackHandler();
    int slow[2] = {-1, -1};
    ASSERT_EQ(::pipe(slow), 0);
    // Full: the first thread's writing waits until the pipe is read.
    ::fcntl(slow[1], F_SETFL, O_NONBLOCK);
    const QByteArray fill(4096, 'x');
    while (::write(slow[1], fill.constData(), size_t(fill.size())) > 0) {
    }
    ::fcntl(slow[1], F_SETFL, 0);
    QTemporaryFile report;
    ASSERT_TRUE(report.open());

    Waiter first("TWaiter", "slow-writer");
    // The next thread answers only once the first one is done.
    QSemaphore nextReady;
    QSemaphore answer;
    QSemaphore release;
    std::atomic<qint64> nextId{0};
    std::thread next([&] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, TThreadRegistry::StackSignal());
        ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
        nextId = threadId();
        nextReady.release();
        answer.acquire();
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        waitIn(release);
    });
    nextReady.acquire();

    // Begun and given up.
    EXPECT_TRUE(TThreadRegistry::WriteStackForFault(long(first.id), slow[1], 50));
    std::thread reader([&] {
        ::fcntl(slow[0], F_SETFL, O_NONBLOCK);
        char buffer[4096];
        // Until the first thread has written everything and nothing more comes.
        for (int quiet = 0; quiet < 20;) {
            quiet = ::read(slow[0], buffer, sizeof buffer) > 0 ? 0 : quiet + 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        answer.release();
    });
    EXPECT_TRUE(TThreadRegistry::WriteStackForFault(long(nextId), report.handle(), 10000));
    reader.join();
    release.release();
    next.join();
    QFile file(report.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(")[0x"));
    ::close(slow[0]);
    ::close(slow[1]);
}

// A registered thread has an alternate signal stack, so that a fault handler runs also when its own
// stack has overflowed; leaving, it gets back the one it had (a sanitizer's, or none).
TEST(ThreadRegistry, ARegisteredThreadHasAnAlternateSignalStack)
{
    std::thread([] {
        stack_t before = {};
        ASSERT_EQ(::sigaltstack(nullptr, &before), 0);
        {
            const TThreadRegistration registration("TWaiter", "alt-stack");
            stack_t during = {};
            ASSERT_EQ(::sigaltstack(nullptr, &during), 0);
            EXPECT_FALSE(during.ss_flags & SS_DISABLE);
            if (before.ss_flags & SS_DISABLE) {
                EXPECT_GE(during.ss_size, TThreadRegistration::AltStackSize());
            } else {
                EXPECT_EQ(during.ss_sp, before.ss_sp);
            }
        }
        stack_t after = {};
        ASSERT_EQ(::sigaltstack(nullptr, &after), 0);
        EXPECT_EQ(after.ss_flags & SS_DISABLE, before.ss_flags & SS_DISABLE);
        EXPECT_EQ(after.ss_sp, before.ss_sp);
    }).join();
}

// The work thread registers while it runs; the filter run's helper threads, which it keeps for later
// runs, stay registered while they wait for one.
TEST(ThreadRegistry, TheWorkAndFilterThreadsRegisterThemselves)
{
    QSemaphore started;
    QSemaphore release;
    TcpThread worker(
        [&] {
            started.release();
            waitIn(release);
            return true;
        },
        {},
        {},
        {});
    worker.start();
    started.acquire();
    EXPECT_EQ(countOf(TThreadRegistry::CaptureStacks(), QStringLiteral("TcpThread")), 1);
    release.release();
    worker.wait();
    EXPECT_EQ(countOf(TThreadRegistry::CaptureStacks(), QStringLiteral("TcpThread")), 0);

    // Enough bets for several chunks, so that two helpers join the calling thread.
    const int64_t count = 100000;
    const QByteArray records(count * 14, '\x01');
    const TFilterRun run(
        [](const void*, const TBetView&) {
            return false;
        },
        nullptr,
        3);
    ASSERT_TRUE(run.run(reinterpret_cast<const uint8_t*>(records.constData()),
                        count,
                        count,
                        [](int64_t) {
                            return true;
                        })
                    .completed);
    int helpers = 0;
    for (const auto& s : TThreadRegistry::CaptureStacks()) {
        if (s.kind == QStringLiteral("TFilterRun")) {
            ++helpers;
            EXPECT_EQ(s.name, QStringLiteral("FilterHelper"));
            EXPECT_FALSE(s.addresses.isEmpty());
        }
    }
    EXPECT_GE(helpers, 2);
}
