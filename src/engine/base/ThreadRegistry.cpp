#include "engine/base/ThreadRegistry.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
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
};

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

    // Runs on the signalled thread, wherever it stood. It only writes into the thread's own entry:
    // no allocation, no lock.
    void onStackSignal(int, siginfo_t*, void*)
    {
        const int savedErrno = errno;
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

} // namespace

int TThreadRegistry::StackSignal()
{
    return SIGRTMIN + 3;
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
    delete m_entry;
}
