#pragma once

// A run that ends on a fault signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) leaves a report in
// the stack log: the signal, the stack of the thread it hit, then those of the main thread and of
// the registered threads (TThreadRegistry), as the crash dialog lists them. The program then ends
// with the signal as it would have without the handler; the next start shows the report in the
// crash dialog (CrashReport::TakeFaultReport).
//
// The handler runs wherever the fault happened, with the process in any state: it makes only calls
// that are safe in a signal handler (no allocation, no lock, no Qt), on an alternate signal stack so
// that an overflowed stack is caught too, and everything it needs is prepared beforehand. A handler
// that was in place before (a sanitizer's) gets the fault after the report is written.
//
// Report (lines end in CR LF, the stack lines as backtrace_symbols_fd writes them):
//   <the log's prefixes>Fatal signal 11 (SIGSEGV), address 0x..., pc 0x...
//     (", sent by process <id>" in place of the address when another process sent it)
//   Main thread ID = <id>
//   Exception thread ID = <id>
//   Thread: <id> "<name>"                       (only when it is not the main thread)
//   Exception stack
//   <stack lines>
//   Call stack for main thread                  (only when it is not the main thread)
//   <stack lines>
//   Call stack for thread <id> <kind> "<name>"  (each registered thread; no lines when it did not answer)
//   <stack lines>

class LogHost;
class TLogInstance;

class TFaultSignals
{
public:
    TFaultSignals() = delete;

    // On the main thread, before the program's threads start: installs the handlers, keeping the
    // actions they replace. The reports go nowhere until SetReportLog.
    static void Install();
    // Gives every signal the action it had before Install.
    static void Uninstall();
    static bool IsInstalled();
    // Reports go to the log's file, each opening with a line of the log's form: its prefixes (the
    // host's facts, the level "Error"), its separator.
    static void SetReportLog(const TLogInstance& log, const LogHost& host);
    // Gives one signal the action it had before Install: an abort that follows a report the crash
    // dialog has shown ends the program as before, without a second report.
    static void Release(int signal);

    // Waits at most this long for each other thread's stack, and this long for all of them.
    static constexpr int ThreadWaitMs = 500;
    static constexpr int AllThreadsWaitMs = 2000;

    // Installed for its lifetime.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};
