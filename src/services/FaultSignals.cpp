#include "services/FaultSignals.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/base/Gbk.h"
#include "engine/base/ThreadRegistry.h"
#include "services/LogHost.h"
#include "services/LogInstance.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

    struct TSignal
    {
        int number;
        const char* name;
    };
    constexpr TSignal Handled[] = {
        {SIGSEGV, "SIGSEGV"},
        {SIGBUS, "SIGBUS"},
        {SIGFPE, "SIGFPE"},
        {SIGILL, "SIGILL"},
        {SIGABRT, "SIGABRT"},
    };
    constexpr int HandledCount = int(sizeof Handled / sizeof Handled[0]);

    // Where the reports go and the fixed parts of their first line, ready for the handler. Two, so
    // that a new one is filled while a handler may still read the other.
    struct TTarget
    {
        char path[4096] = {};
        char separator[16] = {};
        bool time = false;
        // Level, computer, user and process, each followed by the separator.
        char beforeThread[1024] = {};
        bool thread = false;
        // The module followed by the separator.
        char afterThread[512] = {};
        long utcOffsetSeconds = 0;
    };
    TTarget g_targets[2];
    std::atomic<int> g_target{-1};

    std::atomic<bool> g_installed{false};
    struct sigaction g_previous[HandledCount];
    long g_mainThread = 0;
    // The thread writing a report; 0 while none is.
    std::atomic<long> g_faulting{0};
    // Only the thread writing a report uses it.
    TThreadRegistry::TFaultThread g_threads[TThreadRegistry::MaxFaultThreads];

    // The main thread's alternate signal stack, when it had none of its own.
    alignas(16) char g_mainAltStack[128 * 1024];
    bool g_ownMainAltStack = false;

    int indexOf(int signal)
    {
        for (int i = 0; i < HandledCount; ++i) {
            if (Handled[i].number == signal) {
                return i;
            }
        }
        return -1;
    }

    long currentThreadId()
    {
        return long(::syscall(SYS_gettid));
    }

    bool copyText(char* to, size_t size, const QByteArray& from)
    {
        if (size_t(from.size()) >= size) {
            to[0] = 0;
            return false;
        }
        std::memcpy(to, from.constData(), size_t(from.size()));
        to[from.size()] = 0;
        return true;
    }

    // A line put together in a fixed buffer, with what is safe in a signal handler.
    class TLine
    {
    public:
        void text(const char* s)
        {
            while (s && *s && m_size < sizeof m_buffer) {
                m_buffer[m_size++] = *s++;
            }
        }
        void number(long long value, int width = 0)
        {
            char digits[24];
            int n = 0;
            unsigned long long v = value < 0 ? 0ULL - (unsigned long long)value : (unsigned long long)value;
            do {
                digits[n++] = char('0' + v % 10);
                v /= 10;
            } while (v != 0);
            while (n < width) {
                digits[n++] = '0';
            }
            if (value < 0) {
                text("-");
            }
            while (n > 0 && m_size < sizeof m_buffer) {
                m_buffer[m_size++] = digits[--n];
            }
        }
        void hex(unsigned long long value)
        {
            static const char Digits[] = "0123456789abcdef";
            text("0x");
            for (int shift = 60; shift >= 0 && m_size < sizeof m_buffer; shift -= 4) {
                m_buffer[m_size++] = Digits[(value >> shift) & 0xF];
            }
        }
        void write(int fd)
        {
            const char* p = m_buffer;
            size_t left = m_size;
            while (left > 0) {
                const ssize_t n = ::write(fd, p, left);
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n <= 0) {
                    break;
                }
                p += n;
                left -= size_t(n);
            }
            m_size = 0;
        }

    private:
        char m_buffer[2048];
        size_t m_size = 0;
    };

    // The log's time prefix, "dd-MM-yyyy hh:mm:ss:zzz", in the local time of the day the target was
    // set: the time zone's rules cannot be read in a handler.
    void timeText(TLine& line, long utcOffsetSeconds)
    {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const long long seconds = (long long)now.tv_sec + utcOffsetSeconds;
        long long days = seconds / 86400;
        long long rest = seconds % 86400;
        if (rest < 0) {
            rest += 86400;
            --days;
        }
        // The civil date of a day number (days since 1970-01-01).
        const long long z = days + 719468;
        const long long era = (z >= 0 ? z : z - 146096) / 146097;
        const long long dayOfEra = z - era * 146097;
        const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const long long mp = (5 * dayOfYear + 2) / 153;
        const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
        const long long month = mp < 10 ? mp + 3 : mp - 9;
        const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
        line.number(day, 2);
        line.text("-");
        line.number(month, 2);
        line.text("-");
        line.number(year, 4);
        line.text(" ");
        line.number(rest / 3600, 2);
        line.text(":");
        line.number(rest / 60 % 60, 2);
        line.text(":");
        line.number(rest % 60, 2);
        line.text(":");
        line.number(now.tv_nsec / 1000000, 3);
    }

    unsigned long long programCounter(void* context)
    {
        if (!context) {
            return 0;
        }
        const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
        return (unsigned long long)uc->uc_mcontext.gregs[REG_RIP];
#elif defined(__i386__)
        return (unsigned long long)uc->uc_mcontext.gregs[REG_EIP];
#elif defined(__aarch64__)
        return (unsigned long long)uc->uc_mcontext.pc;
#else
        (void)uc;
        return 0;
#endif
    }

    void writeThreadStack(TLine& line, int fd, long threadId, long deadlineMs)
    {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long nowMs = long(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
        const long left = deadlineMs - nowMs;
        line.write(fd);
        if (left > 0) {
            TThreadRegistry::WriteStackForFault(threadId, fd, int(std::min<long>(left, TFaultSignals::ThreadWaitMs)));
        }
    }

    void writeReport(int signal, const siginfo_t* info, void* context, long self, const void* trampoline)
    {
        const int index = g_target.load(std::memory_order_acquire);
        if (index < 0) {
            return;
        }
        const TTarget& target = g_targets[index];
        if (!target.path[0]) {
            return;
        }
        const int fd = ::open(target.path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            return;
        }
        TLine line;
        if (target.time) {
            timeText(line, target.utcOffsetSeconds);
            line.text(target.separator);
        }
        line.text(target.beforeThread);
        if (target.thread) {
            line.number(self);
            line.text(target.separator);
        }
        line.text(target.afterThread);
        line.text("Fatal signal ");
        line.number(signal);
        line.text(" (");
        line.text(Handled[indexOf(signal)].name);
        line.text(")");
        if (info && info->si_code <= 0) {
            // kill, tgkill, sigqueue: no fault, another process (or this one, as abort() does) sent it.
            line.text(", sent by process ");
            line.number(info->si_pid);
        } else if (info) {
            line.text(", address ");
            line.hex((unsigned long long)(uintptr_t)info->si_addr);
        }
        line.text(", pc ");
        line.hex(programCounter(context));
        line.text("\r\nMain thread ID = ");
        line.number(g_mainThread);
        line.text("\r\nException thread ID = ");
        line.number(self);
        line.text("\r\n");
        if (self != g_mainThread) {
            char name[17] = {};
            ::prctl(PR_GET_NAME, name, 0, 0, 0);
            line.text("Thread: ");
            line.number(self);
            line.text(" \"");
            line.text(name);
            line.text("\"\r\n");
        }
        line.text("Exception stack\r\n");
        line.write(fd);

        void* frames[128];
        const int count = ::backtrace(frames, 128);
        int first = 0;
        for (int i = 0; i < count; ++i) {
            if (frames[i] == trampoline) {
                first = i + 1;
                break;
            }
        }
        if (count > first) {
            ::backtrace_symbols_fd(frames + first, count - first, fd);
        }

        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long deadline = long(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + TFaultSignals::AllThreadsWaitMs;
        if (self != g_mainThread && g_mainThread != 0) {
            line.text("Call stack for main thread\r\n");
            writeThreadStack(line, fd, g_mainThread, deadline);
        }
        const int threads = TThreadRegistry::FaultThreads(g_threads, TThreadRegistry::MaxFaultThreads);
        for (int i = 0; i < threads; ++i) {
            const TThreadRegistry::TFaultThread& thread = g_threads[i];
            if (thread.threadId == self || thread.threadId == g_mainThread) {
                continue;
            }
            line.text("Call stack for thread ");
            line.number(thread.threadId);
            line.text(" ");
            line.text(thread.kind);
            line.text(" \"");
            line.text(thread.name);
            line.text("\"\r\n");
            writeThreadStack(line, fd, thread.threadId, deadline);
        }
        ::close(fd);
    }

    // The signal's own action, now: the process ends as it would have without the handler.
    [[noreturn]] void endWithDefault(int signal)
    {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
        ::raise(signal);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        ::_exit(128 + signal);
    }

    void onFault(int signal, siginfo_t* info, void* context)
    {
        const long self = currentThreadId();
        long idle = 0;
        if (!g_faulting.compare_exchange_strong(idle, self, std::memory_order_acq_rel)) {
            if (idle == self) {
                // A fault while the report was written, or the abort of a handler it was handed to.
                endWithDefault(signal);
            }
            // Another thread is writing its report and ends the process when done.
            for (;;) {
                ::pause();
            }
        }
        writeReport(signal, info, context, self, __builtin_return_address(0));

        const int index = indexOf(signal);
        const struct sigaction& previous = g_previous[index];
        const bool function = (previous.sa_flags & SA_SIGINFO)
                                  ? previous.sa_sigaction != nullptr
                                  : previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN;
        if (function) {
            // It reports the fault as it would have; a fault it meets again goes to it directly.
            ::sigaction(signal, &previous, nullptr);
            if (previous.sa_flags & SA_SIGINFO) {
                previous.sa_sigaction(signal, info, context);
            } else {
                previous.sa_handler(signal);
            }
        }
        endWithDefault(signal);
    }

    void setUpMainAltStack()
    {
        stack_t current{};
        if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) {
            return;
        }
        stack_t own{};
        own.ss_sp = g_mainAltStack;
        own.ss_size = sizeof g_mainAltStack;
        g_ownMainAltStack = ::sigaltstack(&own, nullptr) == 0;
    }

} // namespace

void TFaultSignals::Install()
{
    if (g_installed.load()) {
        return;
    }
    // The first backtrace() loads the unwinder, which allocates: the handler must find it loaded.
    void* warm[4];
    ::backtrace(warm, 4);
    TThreadRegistry::InstallStackHandler();
    g_mainThread = currentThreadId();
    setUpMainAltStack();
    for (int i = 0; i < HandledCount; ++i) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = &onFault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(Handled[i].number, &action, &g_previous[i]);
    }
    g_installed.store(true);
}

void TFaultSignals::Uninstall()
{
    if (!g_installed.exchange(false)) {
        return;
    }
    for (int i = 0; i < HandledCount; ++i) {
        ::sigaction(Handled[i].number, &g_previous[i], nullptr);
    }
    if (g_ownMainAltStack && currentThreadId() == g_mainThread) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
        g_ownMainAltStack = false;
    }
}

bool TFaultSignals::IsInstalled()
{
    return g_installed.load();
}

void TFaultSignals::SetReportLog(const TLogInstance& log, const LogHost& host)
{
    const int next = g_target.load() == 0 ? 1 : 0;
    TTarget& target = g_targets[next];
    const QByteArray separator = Gbk::encode(log.Separator());
    const uint8_t flags = log.Flags();
    QByteArray before;
    if (flags & TLogInstance::FlagLevel) {
        before += Gbk::encode(TLogInstance::LevelName(0)) + separator;
    }
    if (flags & TLogInstance::FlagComputer) {
        before += Gbk::encode(host.computerName()) + separator;
    }
    if (flags & TLogInstance::FlagUser) {
        before += Gbk::encode(host.userName()) + separator;
    }
    if (flags & TLogInstance::FlagProcessId) {
        before += QByteArray::number(host.processId()) + separator;
    }
    QByteArray after;
    if (flags & TLogInstance::FlagModule) {
        after += Gbk::encode(host.moduleName()) + separator;
    }
    target.time = flags & TLogInstance::FlagTime;
    target.thread = flags & TLogInstance::FlagThreadId;
    target.utcOffsetSeconds = QDateTime::currentDateTime().offsetFromUtc();
    // A part that does not fit leaves the target without a file rather than writing a cut line.
    const bool fits = copyText(target.separator, sizeof target.separator, separator) &&
                      copyText(target.beforeThread, sizeof target.beforeThread, before) &&
                      copyText(target.afterThread, sizeof target.afterThread, after) &&
                      copyText(target.path, sizeof target.path, QFile::encodeName(log.FileName()));
    if (!fits) {
        target.path[0] = 0;
    }
    g_target.store(next, std::memory_order_release);
}

void TFaultSignals::Release(int signal)
{
    const int index = indexOf(signal);
    if (index >= 0 && g_installed.load()) {
        ::sigaction(signal, &g_previous[index], nullptr);
    }
}

TFaultSignals::Scope::Scope()
{
    Install();
}

TFaultSignals::Scope::~Scope()
{
    Uninstall();
}
