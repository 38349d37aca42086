#include "engine/base/WorkThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>

#include <exception>
#include <memory>
#include <optional>

#include "engine/base/Progress.h"

Q_LOGGING_CATEGORY(lcWork, "lantu.work")

void RunOnMainThread(const std::function<void()>& f)
{
    if (!f) {
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    QMetaObject::invokeMethod(app, f, Qt::BlockingQueuedConnection);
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

void TWorkerBase::reportFailure(const char* what)
{
    RunMessage() = QStringLiteral("操作失败：%1").arg(QString::fromLocal8Bit(what));
    qCCritical(lcWork) << "worker run failed:" << what;
}

void TWorkerBase::run()
{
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

void TcpThread::execute()
{
    RunOnMainThread(m_start);
    RunMessage().clear();
    try {
        if (m_work && !m_work() && m_failure) {
            m_failure();
        }
    } catch (const std::exception& e) {
        reportFailure(e.what());
    } catch (...) {
        reportFailure("unknown error");
    }
    RunOnMainThread(m_end);
}

void RunThread(TWorkerBase& worker, const std::function<void()>& cancel)
{
    ProgressSink& sink = Progress();
    // The end event is queued to the main thread and may arrive after this run is over and the window
    // freed; it only closes the window while the run lasts.
    auto running = std::make_shared<bool>(true);
    worker.setEndEvent([&sink, running] {
        if (*running) {
            sink.CloseProgress();
        }
    });
    StopFlag().store(false);
    std::optional<ProgressRunScope> scope(std::in_place);
    worker.start();
    sink.ExecModal();
    if (!worker.isFinished()) {
        // Cancelled: the worker stops at its next look at the stop flag. Its blocking calls to this
        // thread still need answering, so wait in an event loop rather than in QThread::wait().
        QEventLoop loop;
        QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
        if (!worker.isFinished()) {
            loop.exec();
        }
    }
    worker.wait();
    *running = false;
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
