#pragma once

// The program's own threads (the work threads, the filter threads, the request workers), so that a
// crash report can show what each of them was doing. A thread enters once when it starts and leaves
// when it ends; nothing is done per task or per bet.
//
// The stacks are taken by signalling each thread with a real-time signal: its handler writes the
// return addresses into a buffer the thread prepared when it entered, and the caller waits a moment
// for every answer. A thread that does not answer in time (it blocks the signal, or has ended) is
// left out.

#include <QDateTime>
#include <QList>
#include <QString>

class TThreadRegistry
{
public:
    TThreadRegistry() = delete;

    struct TEntry;

    // One thread as it was found: its id, kind and name, and the return addresses of its stack,
    // innermost first, from the function it was running.
    struct TThreadStack
    {
        qint64 threadId = 0;
        // The kind of thread: the class that runs it.
        QString kind;
        // The name the system knows it by.
        QString name;
        QDateTime taken;
        QList<quintptr> addresses;
    };

    // Threads registered now.
    static int Count();
    // The stacks of every registered thread but the calling one and except (a thread id; 0 for
    // none), in the order they registered. Waits at most timeoutMs for the answers.
    static QList<TThreadStack> CaptureStacks(qint64 except = 0, int timeoutMs = 500);
    // The real-time signal the stacks are taken with.
    static int StackSignal();
    // Installs the handler of that signal now rather than at the first capture: a fault handler
    // must find it in place.
    static void InstallStackHandler();

    // For the handler of a fault signal, which may only make calls that are safe in a signal
    // handler: no lock, no allocation, no Qt.
    struct TFaultThread
    {
        long threadId = 0;
        char kind[48] = {};
        char name[16] = {};
    };
    // The most registered threads a fault handler knows of: the first that registered.
    static constexpr int MaxFaultThreads = 256;
    // The registered threads, at most max of them, in no particular order; returns how many.
    static int FaultThreads(TFaultThread* threads, int max) noexcept;
    // Has the thread (registered or not: any thread of the process) write its stack to fd as
    // backtrace_symbols_fd writes it, from the function it was running, and waits at most
    // timeoutMs for it. False when it did not answer in time (it blocks the signal, is stuck, or
    // has ended); it then writes nothing later either, unless it had begun.
    static bool WriteStackForFault(long threadId, int fd, int timeoutMs) noexcept;
};

// Registers the calling thread for its lifetime. Make it first thing in the thread's body, on the
// thread's stack. A name, when given, becomes the thread's name for the system too. A thread without
// an alternate signal stack gets one for that time, so that a fault handler runs on it also when the
// thread's own stack has overflowed. (Every thread the process starts, registered or not, is given
// one as it starts: this file takes the place of pthread_create.)
class TThreadRegistration
{
public:
    explicit TThreadRegistration(const char* kind, const char* name = nullptr);
    ~TThreadRegistration();
    TThreadRegistration(const TThreadRegistration&) = delete;
    TThreadRegistration& operator=(const TThreadRegistration&) = delete;

    // The size of the alternate signal stacks the program gives its threads.
    static size_t AltStackSize();

private:
    TThreadRegistry::TEntry* m_entry = nullptr;
};
