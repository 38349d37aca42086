// A program that starts as the real one does up to its data folder, with the fault-signal handlers
// installed, and then ends on a fault, for the tests of the fault reports:
//   fault_child --home DIR FAULT THREAD
// FAULT: segv (a read of a page that may not be read), bus (a read past the end of a mapped file),
// fpe (an integer division by zero), ill (an undefined instruction), abrt (abort()), overflow (a
// recursion without end), wait (none: it waits for a signal another process sends).
// THREAD: main, worker (a registered thread named "fault-worker" faults while the main thread
// waits), or unregistered (the same on a thread that never registered). A registered thread named
// "fault-waiter" waits throughout. "ready" goes to the standard output once everything is in place;
// a fault comes only once the threads that wait sleep in their waits, so that the report shows them
// there.

#include <QCoreApplication>
#include <QSemaphore>
#include <QString>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "FutexSleep.h"
#include "ScriptedPrompter.h"
#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "engine/base/Startup.h"
#include "engine/base/ThreadRegistry.h"
#include "engine/builder/EngineStartup.h"
#include "services/FaultSignals.h"
#include "services/ServicesStartup.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

    volatile int g_zero = 0;
    volatile bool g_never = false;
    // Where the results go, so that no computation is left out.
    volatile int g_sink = 0;

    [[gnu::noinline]] void readAPageThatMayNotBeRead()
    {
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        g_sink = *static_cast<volatile int*>(page);
    }

    [[gnu::noinline]] void readPastTheEndOfAMappedFile(const QString& folder)
    {
        const QByteArray name = (folder + QStringLiteral("/empty.map")).toLocal8Bit();
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        void* map = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
        g_sink = *static_cast<volatile int*>(map);
    }

    // The sanitizers would report the division themselves instead of letting the processor fault.
    [[gnu::noinline, gnu::no_sanitize("undefined")]] void divideByZero()
    {
        g_sink = 7 / g_zero;
    }

    [[gnu::noinline]] void runAnUndefinedInstruction()
    {
        __builtin_trap();
    }

    [[gnu::noinline]] int recurseWithoutEnd(int depth)
    {
        volatile char frame[512];
        frame[0] = char(depth);
        if (g_never) {
            return 0;
        }
        return recurseWithoutEnd(depth + 1) + frame[0];
    }

    [[gnu::noinline]] void faultWith(const QString& fault, const QString& folder)
    {
        if (fault == QLatin1StringView("segv")) {
            readAPageThatMayNotBeRead();
        } else if (fault == QLatin1StringView("bus")) {
            readPastTheEndOfAMappedFile(folder);
        } else if (fault == QLatin1StringView("fpe")) {
            divideByZero();
        } else if (fault == QLatin1StringView("ill")) {
            runAnUndefinedInstruction();
        } else if (fault == QLatin1StringView("abrt")) {
            std::abort();
        } else if (fault == QLatin1StringView("overflow")) {
            recurseWithoutEnd(0);
        }
    }

    // The functions the other threads wait in; their bodies differ, so that no two are made one.
    [[gnu::noinline]] void waiterWaits(QSemaphore& semaphore)
    {
        semaphore.acquire();
        g_sink = 1;
    }

    [[gnu::noinline]] void mainThreadWaits(QSemaphore& semaphore)
    {
        semaphore.acquire();
        g_sink = 2;
    }

    void ready()
    {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    }

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5 || args[1] != QLatin1StringView("--home")) {
        std::fputs("usage: fault_child --home DIR FAULT THREAD\n", stderr);
        return 2;
    }
    const QString home = args[2];
    const QString fault = args[3];
    const bool registered = args[4] == QLatin1StringView("worker");
    const bool onWorker = registered || args[4] == QLatin1StringView("unregistered");

    // As main() of the program: the handlers first, the data folder with the stack log at start-up.
    TFaultSignals::Scope faultSignals;
    ScriptedPrompter prompter;
    AppContext::Options options;
    options.programFolder = home;
    options.prompter = &prompter;
    AppContext context(options);
    InstallLotteryModule(context);
    TStartupRoutine startup;
    AddEngineStartupSteps(startup);
    AddServicesStartupSteps(startup);
    if (!startup.run(context)) {
        std::fprintf(stderr, "start-up: %s\n", qPrintable(startup.problems().join(u'\n')));
        return 3;
    }

    const qint64 processId = ::getpid();
    QSemaphore waiterRegistered;
    QSemaphore never;
    std::atomic<qint64> waiterId = 0;
    std::thread waiter([&] {
        const TThreadRegistration registration("TFaultChild", "fault-waiter");
        waiterId = ::gettid();
        waiterRegistered.release();
        waiterWaits(never);
    });
    waiterRegistered.acquire();
    WaitUntilSleepsOnAFutex(processId, waiterId);

    if (onWorker) {
        std::thread worker([&] {
            std::optional<TThreadRegistration> registration;
            if (registered) {
                registration.emplace("TFaultChild", "fault-worker");
            }
            WaitUntilSleepsOnAFutex(processId, processId);
            ready();
            faultWith(fault, home);
        });
        mainThreadWaits(never);
        worker.join();
    } else {
        ready();
        if (fault == QLatin1StringView("wait")) {
            mainThreadWaits(never);
        }
        faultWith(fault, home);
    }
    // Not reached: the fault ends the process.
    waiter.detach();
    return 4;
}
