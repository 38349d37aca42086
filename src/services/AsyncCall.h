#pragma once

// One routine run on a thread of its own, with an optional completion on the main thread. The
// object frees itself when done. Every call is registered, so that the program can abort their
// requests and wait for them before it shuts down (JoinAll).

#include <QString>
#include <QThread>

#include <functional>

class TAsyncCall : public QThread
{
public:
    using Routine = std::function<void(const QString&)>;
    using Completion = std::function<void(TAsyncCall&)>;

    // Starts routine(text) on a new thread. Whatever the routine throws is swallowed; then the
    // completion, when given, runs on the main thread while the worker waits for it. nullptr while
    // the calls are being shut down (nothing runs then).
    static TAsyncCall* Create(Routine routine, Completion completion, const QString& text);

    const QString& Text() const;

    // Takes no new calls, aborts the requests of the running ones and waits, processing events, until
    // every call has ended and gone, at most timeoutMs. Completions that come due meanwhile are not
    // run. New calls are taken again afterwards. True when every call ended. Main thread only.
    static bool JoinAll(int timeoutMs);
    // Calls not yet ended and freed.
    static int Pending();

protected:
    void run() override;

private:
    TAsyncCall(Routine routine, Completion completion, const QString& text);
    ~TAsyncCall() override;

    Routine m_routine;
    Completion m_completion;
    QString m_text;
};
