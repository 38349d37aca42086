#pragma once

// Worker runs behind the modal progress window. A run has three steps: a prepare step on the main
// thread before the worker starts, the work on the worker, and an end step on the main thread once
// the work is done. The worker reports progress through the progress sink, whose calls never wait
// for the main thread, so the work runs without a blocking hop; what it builds is put in place by
// the end step.

#include <QLoggingCategory>
#include <QThread>

#include <functional>

class ProgressSink;

Q_DECLARE_LOGGING_CATEGORY(lcWork)

// Runs f on the main thread and waits for it; runs it at once when already there.
void RunOnMainThread(const std::function<void()>& f);
// Runs f on a thread of its own while the calling thread goes on processing its events (so its
// window stays alive and its cancel can be clicked), and returns once f has ended; what f throws
// is thrown here. Without an application object f runs at once.
void RunBeside(const std::function<void()>& f);

// Base of the workers of the program: prepareRun and finishRun run on the main thread before and
// after the body, which runs on its own thread. The end event (which closes the progress window)
// is handed to the main thread when the body is done, whatever happened in it.
class TWorkerBase : public QThread
{
    Q_OBJECT

public:
    ~TWorkerBase() override;

    void setEndEvent(std::function<void()> endEvent);

protected:
    explicit TWorkerBase(QObject* parent = nullptr);

    // Main thread, before the worker starts; false leaves the body out (the end step still runs).
    virtual bool prepareRun()
    {
        return true;
    }
    // The body of the worker.
    virtual void execute() = 0;
    // Main thread, once the body is done: after a complete run, a Cancel, a failure, or a prepare
    // step that said no. Runs before the window closes (and before the cancel step).
    virtual void finishRun()
    {
    }
    // The progress window of the run, for the body: set before the worker starts.
    ProgressSink& progress() const;
    // The run message and the error log for an exception that ended a step.
    static void reportFailure(const char* what);

private:
    friend void RunThread(TWorkerBase& worker, const std::function<void()>& cancel);

    void run() final;

    std::function<void()> m_endEvent;
    ProgressSink* m_progress = nullptr;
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
    bool prepareRun() override;
    void execute() override;
    void finishRun() override;

private:
    Work m_work;
    Step m_start;
    Step m_end;
    Step m_failure;
};

// Runs the prepare step; then starts the worker, shows the progress window modally until the
// worker's end event (which runs the end step) closes it or the user cancels, and waits for the
// worker to stop before the worker and the window go away. The end step runs once in any case; after
// a Cancel the cancel step follows it, once the worker has stopped. Events are processed while
// waiting, so blocking calls of the worker to the main thread still go through. Frees the progress
// window at the end.
void RunThread(TWorkerBase& worker, const std::function<void()>& cancel = {});

// RunThread on a TcpThread made of the four steps (Failure may be empty).
void RunWorkThread(TcpThread::Work work, TcpThread::Step start, TcpThread::Step end, TcpThread::Step failure = {});
