#pragma once

// Worker runs behind the modal progress window. A run has a start step and an end step on the main
// thread and the work on a worker thread; steps that touch windows or ask the user are blocking
// calls from the worker to the main thread.

#include <QLoggingCategory>
#include <QThread>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcWork)

// Runs f on the main thread and waits for it; runs it at once when already there.
void RunOnMainThread(const std::function<void()>& f);

// Base of the workers of the program: the body runs on its own thread, main-thread steps are
// blocking calls, and the end event (which closes the progress window) is handed to the main thread
// when the body is done, whatever happened in it.
class TWorkerBase : public QThread
{
    Q_OBJECT

public:
    ~TWorkerBase() override;

    void setEndEvent(std::function<void()> endEvent);

protected:
    explicit TWorkerBase(QObject* parent = nullptr);

    // The body of the worker.
    virtual void execute() = 0;
    // The run message and the error log for an exception that ended the body.
    static void reportFailure(const char* what);

private:
    void run() final;

    std::function<void()> m_endEvent;
};

// A generic work method on a worker. Start and End run on the main thread; Failure runs on the worker
// when Work returns false. An exception from Work or Failure ends the work: the run message says the
// run failed and the error is logged; End and the end event still run.
class TcpThread : public TWorkerBase
{
    Q_OBJECT

public:
    using Step = std::function<void()>;
    using Work = std::function<bool()>;

    TcpThread(Work work, Step start, Step end, Step failure, QObject* parent = nullptr);

protected:
    void execute() override;

private:
    Work m_work;
    Step m_start;
    Step m_end;
    Step m_failure;
};

// Starts the worker, shows the progress window modally until the worker's end event closes it or the
// user cancels, and waits for the worker to stop before the worker and the window go away. After a
// Cancel the cancel step runs once the worker has stopped. Events are processed while waiting, so the
// worker's blocking calls to the main thread go through. Frees the progress window at the end.
void RunThread(TWorkerBase& worker, const std::function<void()>& cancel = {});

// RunThread on a TcpThread made of the four steps (Failure may be empty).
void RunWorkThread(TcpThread::Work work, TcpThread::Step start, TcpThread::Step end, TcpThread::Step failure = {});
