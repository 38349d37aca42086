#include "engine/base/ThreadRegistry.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <execinfo.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

struct TThreadRegistry::TEntry
{
    static constexpr int MaxFrames = 128;

    qint64 threadId = 0;
    pthread_t handle{};
    QString kind;
    QString name;
    // Written by the thread's own signal handler; read by the capturing thread only once answered has
    // caught up with asked.
    void* frames[MaxFrames] = {};
    std::atomic<int> count{0};
    // Where the handler returns to (the signal trampoline): the frames above it are the handler's.
    std::atomic<void*> trampoline{nullptr};
    std::atomic<unsigned> asked{0};
    std::atomic<unsigned> answered{0};
    // Its place in the table a fault handler reads; -1 when the table was full.
    int faultSlot = -1;
    // The alternate signal stack given to the thread, and the one it had, given back when it leaves.
    std::unique_ptr<char[]> altStack;
    stack_t previousAltStack{};
};

// The address sanitizer starts every thread itself, each with an alternate stack of its own, and
// must see every start (a thread it did not see is one whose stack its leak check never reads):
// under it the system's routine stays as it is.
#if defined(__SANITIZE_ADDRESS__)
#define LANTU_WRAP_THREAD_START 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LANTU_WRAP_THREAD_START 0
#endif
#endif
#ifndef LANTU_WRAP_THREAD_START
#define LANTU_WRAP_THREAD_START 1
#endif

namespace {

    using TEntry = TThreadRegistry::TEntry;

    struct TRegistry
    {
        std::mutex mutex;
        std::vector<TEntry*> entries;
    };

    // Never destroyed: threads may still leave it while the program ends.
    TRegistry& registry()
    {
        static auto* instance = new TRegistry;
        return *instance;
    }

    // The calling thread's entry, for its signal handler: a plain pointer, which a handler may read.
    thread_local TEntry* t_self = nullptr;

    qint64 currentThreadId()
    {
        return qint64(::syscall(SYS_gettid));
    }

    // The registered threads as a fault handler reads them, without the registry's lock: a slot is
    // taken by turning its id from 0 to -1, filled, then given the thread's id.
    struct TFaultSlot
    {
        std::atomic<long> threadId{0};
        char kind[sizeof(TThreadRegistry::TFaultThread::kind)] = {};
        char name[sizeof(TThreadRegistry::TFaultThread::name)] = {};
    };
    TFaultSlot g_faultSlots[TThreadRegistry::MaxFaultThreads];

    // The thread a fault handler has asked to write its stack to g_faultFd; the thread turns it to
    // its negative while it writes and to 0 when it is done.
    std::atomic<long> g_faultTarget{0};
    std::atomic<int> g_faultFd{-1};

    void copyText(char* to, size_t size, const char* from)
    {
        size_t i = 0;
        for (; from && from[i] && i + 1 < size; ++i) {
            to[i] = from[i];
        }
        to[i] = 0;
    }

    long monotonicMs()
    {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        return long(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }

    // Waits, with calls that are safe in a signal handler, until the target is no longer the value
    // or the time is up; the target's value at the end.
    long waitWhile(long value, long deadlineMs)
    {
        long now = g_faultTarget.load(std::memory_order_acquire);
        while (now == value && monotonicMs() < deadlineMs) {
            ::poll(nullptr, 0, 1);
            now = g_faultTarget.load(std::memory_order_acquire);
        }
        return now;
    }

    // Writes the calling thread's stack, from the frame the signal interrupted (the one above the
    // signal trampoline) outwards.
    [[gnu::noinline]] void writeOwnStack(int fd, const void* trampoline)
    {
        void* frames[TEntry::MaxFrames];
        const int count = ::backtrace(frames, TEntry::MaxFrames);
        int first = 0;
        for (int i = 0; i < count; ++i) {
            if (frames[i] == trampoline) {
                first = i + 1;
                break;
            }
        }
        if (fd >= 0 && count > first) {
            ::backtrace_symbols_fd(frames + first, count - first, fd);
        }
    }

    // Runs on the signalled thread, wherever it stood. It only writes into the thread's own entry:
    // no allocation, no lock.
    void onStackSignal(int, siginfo_t*, void*)
    {
        const int savedErrno = errno;
        const long id = long(::syscall(SYS_gettid));
        long asked = id;
        if (g_faultTarget.load(std::memory_order_acquire) == id &&
            g_faultTarget.compare_exchange_strong(asked, -id, std::memory_order_acq_rel)) {
            writeOwnStack(g_faultFd.load(std::memory_order_acquire), __builtin_return_address(0));
            // Only its own request: one that took too long has been given up, and the target may
            // be the next thread's by now.
            long writing = -id;
            g_faultTarget.compare_exchange_strong(writing, 0, std::memory_order_acq_rel);
            errno = savedErrno;
            return;
        }
        TEntry* self = t_self;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (self) {
            const unsigned asked = self->asked.load(std::memory_order_acquire);
            if (asked != self->answered.load(std::memory_order_relaxed)) {
                self->count.store(::backtrace(self->frames, TEntry::MaxFrames), std::memory_order_relaxed);
                self->trampoline.store(__builtin_return_address(0), std::memory_order_relaxed);
                self->answered.store(asked, std::memory_order_release);
            }
        }
        errno = savedErrno;
    }

    // Installed once and kept: a signal that arrives late must still find the handler rather than
    // the default action, which ends the process.
    void installHandler()
    {
        static std::once_flag once;
        std::call_once(once, [] {
            // The first backtrace() loads the unwinder, which allocates; a handler must find it loaded.
            void* warm[4];
            ::backtrace(warm, 4);
            struct sigaction action;
            std::memset(&action, 0, sizeof action);
            action.sa_sigaction = &onStackSignal;
            action.sa_flags = SA_SIGINFO | SA_RESTART;
            sigemptyset(&action.sa_mask);
            ::sigaction(TThreadRegistry::StackSignal(), &action, nullptr);
        });
    }

    // Gives the calling thread an alternate signal stack when it has none. A stack a sanitizer or the
    // thread itself set up stays: whoever set it up takes it down.
    void giveAltStack(std::unique_ptr<char[]>& stack, stack_t& previous)
    {
        stack_t current{};
        if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) {
            return;
        }
        stack = std::unique_ptr<char[]>(new (std::nothrow) char[TThreadRegistration::AltStackSize()]);
        if (!stack) {
            return;
        }
        stack_t own{};
        own.ss_sp = stack.get();
        own.ss_size = TThreadRegistration::AltStackSize();
        if (::sigaltstack(&own, &previous) != 0) {
            stack.reset();
        }
    }

#if LANTU_WRAP_THREAD_START
    // Every thread of the process, also one the program does not start itself (std::async, Qt's
    // own), runs with an alternate signal stack: on a thread whose stack overflowed, the fault
    // handler has no other stack to run on, and the process would end without a report.
    struct TThreadStart
    {
        void* (*start)(void*);
        void* arg;
    };

    void* startWithAltStack(void* given)
    {
        const TThreadStart start = *static_cast<TThreadStart*>(given);
        delete static_cast<TThreadStart*>(given);
        struct TAltStack
        {
            std::unique_ptr<char[]> stack;
            stack_t previous{};
            ~TAltStack()
            {
                if (stack) {
                    ::sigaltstack(&previous, nullptr);
                }
            }
        } alt;
        giveAltStack(alt.stack, alt.previous);
        return start.start(start.arg);
    }

#endif

} // namespace

#if LANTU_WRAP_THREAD_START
// Takes the place of the system's for every thread creation of the process.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto system = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    if (!system) {
        return EAGAIN;
    }
    auto* given = new (std::nothrow) TThreadStart{start, arg};
    if (!given) {
        return system(thread, attr, start, arg);
    }
    const int result = system(thread, attr, &startWithAltStack, given);
    if (result != 0) {
        delete given;
    }
    return result;
}
#endif

int TThreadRegistry::StackSignal()
{
    return SIGRTMIN + 3;
}

void TThreadRegistry::InstallStackHandler()
{
    installHandler();
}

int TThreadRegistry::FaultThreads(TFaultThread* threads, int max) noexcept
{
    int n = 0;
    for (TFaultSlot& slot : g_faultSlots) {
        if (n >= max) {
            break;
        }
        const long id = slot.threadId.load(std::memory_order_acquire);
        if (id <= 0) {
            continue;
        }
        TFaultThread& thread = threads[n];
        thread.threadId = id;
        std::memcpy(thread.kind, slot.kind, sizeof thread.kind);
        std::memcpy(thread.name, slot.name, sizeof thread.name);
        thread.kind[sizeof thread.kind - 1] = 0;
        thread.name[sizeof thread.name - 1] = 0;
        // A slot that changed hands meanwhile may hold half of another thread's names.
        if (slot.threadId.load(std::memory_order_acquire) == id) {
            ++n;
        }
    }
    return n;
}

bool TThreadRegistry::WriteStackForFault(long threadId, int fd, int timeoutMs) noexcept
{
    if (threadId <= 0) {
        return false;
    }
    long idle = 0;
    if (!g_faultTarget.compare_exchange_strong(idle, threadId, std::memory_order_acq_rel)) {
        return false;
    }
    g_faultFd.store(fd, std::memory_order_release);
    if (::syscall(SYS_tgkill, long(::getpid()), threadId, long(StackSignal())) != 0) {
        long asked = threadId;
        g_faultTarget.compare_exchange_strong(asked, 0, std::memory_order_acq_rel);
        return false;
    }
    const long deadline = monotonicMs() + timeoutMs;
    long state = waitWhile(threadId, deadline);
    if (state == threadId) {
        long asked = threadId;
        // Taken back before it began: it will not write when the signal comes through after all.
        if (g_faultTarget.compare_exchange_strong(asked, 0, std::memory_order_acq_rel)) {
            return false;
        }
        state = asked;
    }
    if (state == -threadId) {
        // It is writing: it has as long again to finish.
        state = waitWhile(-threadId, monotonicMs() + timeoutMs);
        if (state == -threadId) {
            // Given up: the next request may go out; the thread, when it ends, leaves it alone.
            long writing = -threadId;
            g_faultTarget.compare_exchange_strong(writing, 0, std::memory_order_acq_rel);
        }
    }
    return true;
}

int TThreadRegistry::Count()
{
    TRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    return int(r.entries.size());
}

QList<TThreadRegistry::TThreadStack> TThreadRegistry::CaptureStacks(qint64 except, int timeoutMs)
{
    installHandler();
    TRegistry& r = registry();
    // Held throughout: no thread can leave (and free its entry) while it is being asked.
    std::lock_guard lock(r.mutex);
    const qint64 self = currentThreadId();
    std::vector<std::pair<TEntry*, unsigned>> asked;
    asked.reserve(r.entries.size());
    for (TEntry* entry : r.entries) {
        if (entry->threadId == self || entry->threadId == except) {
            continue;
        }
        const unsigned turn = entry->asked.load(std::memory_order_relaxed) + 1;
        entry->asked.store(turn, std::memory_order_release);
        if (::pthread_kill(entry->handle, StackSignal()) == 0) {
            asked.emplace_back(entry, turn);
        }
    }

    const auto answeredAll = [&] {
        return std::all_of(asked.begin(), asked.end(), [](const auto& a) {
            return a.first->answered.load(std::memory_order_acquire) == a.second;
        });
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    while (!answeredAll() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    const QDateTime taken = QDateTime::currentDateTime();
    QList<TThreadStack> stacks;
    for (const auto& [entry, turn] : asked) {
        // One that has not answered may still be writing: its frames are not read.
        if (entry->answered.load(std::memory_order_acquire) != turn) {
            continue;
        }
        const int count = std::clamp(entry->count.load(std::memory_order_relaxed), 0, TEntry::MaxFrames);
        const void* trampoline = entry->trampoline.load(std::memory_order_relaxed);
        int first = 0;
        for (int i = 0; i < count; ++i) {
            if (entry->frames[i] == trampoline) {
                first = i + 1;
                break;
            }
        }
        TThreadStack stack;
        stack.threadId = entry->threadId;
        stack.kind = entry->kind;
        stack.name = entry->name;
        stack.taken = taken;
        stack.addresses.reserve(count - first);
        for (int i = first; i < count; ++i) {
            stack.addresses.append(quintptr(entry->frames[i]));
        }
        stacks.append(stack);
    }
    return stacks;
}

TThreadRegistration::TThreadRegistration(const char* kind, const char* name)
{
    // A thread registers once; a body that runs on a registered thread changes nothing.
    if (t_self) {
        return;
    }
    if (name && *name) {
        // The system keeps 15 bytes of a name.
        char shortName[16] = {};
        std::strncpy(shortName, name, sizeof shortName - 1);
        ::pthread_setname_np(::pthread_self(), shortName);
    }
    char systemName[16] = {};
    ::pthread_getname_np(::pthread_self(), systemName, sizeof systemName);

    auto entry = std::make_unique<TThreadRegistry::TEntry>();
    entry->threadId = currentThreadId();
    entry->handle = ::pthread_self();
    entry->kind = QString::fromUtf8(kind ? kind : "");
    entry->name = QString::fromLocal8Bit(systemName);

    giveAltStack(entry->altStack, entry->previousAltStack);

    for (int i = 0; i < TThreadRegistry::MaxFaultThreads; ++i) {
        TFaultSlot& slot = g_faultSlots[i];
        long free = 0;
        if (slot.threadId.compare_exchange_strong(free, -1, std::memory_order_acq_rel)) {
            copyText(slot.kind, sizeof slot.kind, kind);
            copyText(slot.name, sizeof slot.name, systemName);
            slot.threadId.store(long(entry->threadId), std::memory_order_release);
            entry->faultSlot = i;
            break;
        }
    }
    m_entry = entry.release();
    // The handler finds the entry before anyone can signal the thread.
    t_self = m_entry;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    TRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    r.entries.push_back(m_entry);
}

TThreadRegistration::~TThreadRegistration()
{
    if (!m_entry) {
        return;
    }
    // The handler no longer finds the entry before it goes.
    t_self = nullptr;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    {
        TRegistry& r = registry();
        std::lock_guard lock(r.mutex);
        r.entries.erase(std::remove(r.entries.begin(), r.entries.end(), m_entry), r.entries.end());
    }
    if (m_entry->faultSlot >= 0) {
        g_faultSlots[m_entry->faultSlot].threadId.store(0, std::memory_order_release);
    }
    if (m_entry->altStack) {
        ::sigaltstack(&m_entry->previousAltStack, nullptr);
    }
    delete m_entry;
}

size_t TThreadRegistration::AltStackSize()
{
    // Room for the unwinder and the symbol look-up of a fault report, also in an instrumented build.
    return size_t(std::max<long>(64 * 1024, 4 * ::sysconf(_SC_SIGSTKSZ)));
}
