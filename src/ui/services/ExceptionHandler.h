#pragma once

// Where exceptions that nothing else caught go: the crash dialog. The application object catches
// what leaves an event handler (TqmApplication::notify), the terminate handler catches what leaves
// a thread, and a worker that catches an exception it cannot deal with hands it over here. An
// exception caught on a worker is described there (its thread and stack) and queued to the main
// thread, where the dialog shows it.

#include <exception>

class TExceptionHandler
{
public:
    TExceptionHandler() = delete;

    // On the main thread, once the program's context exists: records the main thread and takes
    // over the terminate handler.
    static void InitializeHandler();
    // Before the context goes: gives the terminate handler back.
    static void UnInitializeHandler();
    static bool IsInstalled();

    // In a catch block: the exception to the crash dialog, described on the calling thread. On the
    // main thread the dialog shows at once; from a worker the report is queued to the main thread.
    static void HandleException(std::exception_ptr exception);

    // At a start, once the main window is up: the report that a fault signal left in the stack log
    // at the end of an earlier run (TFaultSignals), in the crash dialog. Each report shows once.
    // False when there was none.
    static bool ShowFaultReport();

    // Keeps the handler installed for its lifetime.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};
