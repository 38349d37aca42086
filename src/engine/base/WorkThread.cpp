/*
 * Runs a worker's body on its own thread while the calling thread keeps its event loop alive.
 * RunThread is the core: it clears the stop flag, runs the prepare step, starts the worker and
 * sits in the modal window until the end event that run() queues, or a cancel, ends that wait. It
 * joins the worker before the last steps, since the worker and the end event use objects on its
 * stack. Exceptions from the steps and the body become a run message and a log entry, whereas
 * RunBeside carries them back to its caller.
 */
#include "engine/base/WorkThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>

#include <exception>
#include <memory>
#include <optional>

#include "engine/base/Progress.h"
#include "engine/base/ThreadRegistry.h"

Q_LOGGING_CATEGORY(lcWork, "lantu.work")

void RunOnMainThread(const std::function<void()>& f)
{
    if (!f) {
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call from the main thread to itself would deadlock, so f is called
    // directly there.
    if (!app || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    QMetaObject::invokeMethod(app, f, Qt::BlockingQueuedConnection);
}

void RunBeside(const std::function<void()>& f)
{
    if (!f) {
        return;
    }
    if (!QCoreApplication::instance()) {
        f();
        return;
    }
    std::exception_ptr failure;
    // f and failure are captured by reference, which holds because the thread is joined before
    // this function returns.
    const std::unique_ptr<QThread> thread(QThread::create([&f, &failure] {
        const TThreadRegistration registration("RunBeside");
        try {
            f();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Connected before the start so that the signal cannot be missed. The loop lives in the
    // calling thread, so quit arrives as a queued event, even when f ends before exec() begins.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // finished is emitted shortly before the thread has ended; after the join failure can be read
    // without a lock.
    thread->wait();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

TWorkerBase::TWorkerBase(QObject* parent)
    : QThread(parent)
{
}

TWorkerBase::~TWorkerBase()
{
    wait();
}

void TWorkerBase::setEndEvent(std::function<void()> endEvent)
{
    m_endEvent = std::move(endEvent);
}

ProgressSink& TWorkerBase::progress() const
{
    Q_ASSERT(m_progress);
    return *m_progress;
}

void TWorkerBase::reportFailure(const char* what)
{
    RunMessage() = QStringLiteral("操作失败：%1").arg(QString::fromLocal8Bit(what));
    qCCritical(lcWork) << "worker run failed:" << what;
}

void TWorkerBase::run()
{
    const TThreadRegistration registration(metaObject()->className());
    try {
        execute();
    } catch (const std::exception& e) {
        reportFailure(e.what());
    } catch (...) {
        reportFailure("unknown error");
    }
    if (m_endEvent) {
        // The window belongs to the main thread: the close is queued there, never called from here.
        QMetaObject::invokeMethod(QCoreApplication::instance(), m_endEvent, Qt::QueuedConnection);
    }
}

TcpThread::TcpThread(Work work, Step start, Step end, Step failure, QObject* parent)
    : TWorkerBase(parent)
    , m_work(std::move(work))
    , m_start(std::move(start))
    , m_end(std::move(end))
    , m_failure(std::move(failure))
{
}

bool TcpThread::prepareRun()
{
    if (m_start) {
        m_start();
    }
    // Cleared after the start step, so text left by that step goes too. If the step throws, this
    // is skipped and the failure message stands.
    RunMessage().clear();
    return true;
}

void TcpThread::execute()
{
    try {
        // An empty work function counts as success: the failure step needs a work function that
        // returned false.
        if (m_work && !m_work() && m_failure) {
            m_failure();
        }
    } catch (const std::exception& e) {
        reportFailure(e.what());
    } catch (...) {
        reportFailure("unknown error");
    }
}

void TcpThread::finishRun()
{
    if (m_end) {
        m_end();
    }
}

namespace {

    // Runs a main-thread step of a run; an exception ends the step, not the program.
    template <typename Step> bool runStep(const Step& step, void (*report)(const char*))
    {
        try {
            return step();
        } catch (const std::exception& e) {
            report(e.what());
        } catch (...) {
            report("unknown error");
        }
        return false;
    }

} // namespace

void RunThread(TWorkerBase& worker, const std::function<void()>& cancel)
{
    ProgressSink& sink = Progress();
    worker.m_progress = &sink;
    StopFlag().store(false);
    std::optional<ProgressRunScope> scope(std::in_place);

    bool finished = false;
    // The flag is set before the step runs, so an end step that throws or processes events is not
    // entered a second time.
    const auto finish = [&] {
        if (!finished) {
            finished = true;
            runStep(
                [&] {
                    worker.finishRun();
                    return true;
                },
                &TWorkerBase::reportFailure);
        }
    };
    const bool work = runStep(
        [&] {
            return worker.prepareRun();
        },
        &TWorkerBase::reportFailure);
    // The end event is queued to the main thread and may arrive after this run is over and the window
    // freed; it only acts while the run lasts.
    auto running = std::make_shared<bool>(true);
    if (work) {
        worker.setEndEvent([&, running] {
            if (*running) {
                // The end event is queued from inside run(), so the thread may still be winding up
                // when this executes.
                worker.wait();
                finish();
                sink.CloseProgress();
            }
        });
        worker.start();
        sink.ExecModal();
        if (!worker.isFinished()) {
            // Cancelled: the worker stops at its next look at the stop flag. Calls it makes to this
            // thread still need answering, so wait in an event loop rather than in QThread::wait().
            QEventLoop loop;
            QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
            // Checked again after connecting: a worker that finished in between has already sent
            // its signal, and the loop would wait forever.
            if (!worker.isFinished()) {
                loop.exec();
            }
        }
        worker.wait();
    }
    *running = false;
    // Does the end step for a cancelled run or a refused prepare step; does nothing when the end
    // event has done it.
    finish();
    if (StopRequested() && cancel) {
        cancel();
    }
    scope.reset();
    ProgressFree();
}

void RunWorkThread(TcpThread::Work work, TcpThread::Step start, TcpThread::Step end, TcpThread::Step failure)
{
    TcpThread worker(std::move(work), std::move(start), std::move(end), std::move(failure));
    RunThread(worker);
}
