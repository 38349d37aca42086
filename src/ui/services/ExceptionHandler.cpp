#include "ui/services/ExceptionHandler.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <csignal>
#include <memory>

#include "engine/base/AppContext.h"
#include "services/CrashReport.h"
#include "services/FaultSignals.h"
#include "services/SimpleLog.h"
#include "ui/common/UiThread.h"
#include "ui/services/ExceptionDialog.h"

namespace {

    std::atomic<bool> g_installed{false};
    std::terminate_handler g_previousTerminate = nullptr;
    std::atomic_flag g_terminating = ATOMIC_FLAG_INIT;

    // How long a thread that is about to end the process waits for the main thread to take its report.
    constexpr int PickUpWaitMs = 10000;

    using UiThread::onMainThread;

    // Describes the exception on its own thread and shows it on the main thread. With done, the
    // calling worker is told when the dialog has closed; picked says that it has been taken up.
    void queueToMainThread(const TCaughtException& caught,
                           const std::shared_ptr<QSemaphore>& picked = {},
                           const std::shared_ptr<QSemaphore>& done = {})
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [caught, picked, done] {
                if (picked) {
                    picked->release();
                }
                TqmExceptionDialog::ThreadExceptionEvent(caught);
                if (done) {
                    done->release();
                }
            },
            Qt::QueuedConnection);
    }

    [[noreturn]] void onTerminate()
    {
        const std::exception_ptr exception = std::current_exception();
        if (exception && g_installed && QCoreApplication::instance() && !g_terminating.test_and_set()) {
            bool shown = false;
            try {
                if (onMainThread()) {
                    TqmExceptionDialog::AppExceptionEvent(CrashReport::Describe(exception, QString(), 1));
                    shown = true;
                } else {
                    // The process cannot go on past this exception: the thread waits until the
                    // player has seen the report, unless the main thread does not take it up.
                    auto picked = std::make_shared<QSemaphore>();
                    auto done = std::make_shared<QSemaphore>();
                    queueToMainThread(
                        CrashReport::Describe(exception, CrashReport::CurrentThreadDescription(), 1), picked, done);
                    if (picked->tryAcquire(1, PickUpWaitMs)) {
                        done->acquire();
                        shown = true;
                    }
                }
            } catch (...) {
            }
            if (shown) {
                // The abort that ends the process now needs no second report at the next start.
                TFaultSignals::Release(SIGABRT);
            }
        }
        if (g_previousTerminate) {
            g_previousTerminate();
        }
        std::abort();
    }

} // namespace

void TExceptionHandler::InitializeHandler()
{
    if (g_installed.exchange(true)) {
        return;
    }
    TqmExceptionDialog::SetMainThreadId(CrashReport::CurrentThreadId());
    g_previousTerminate = std::set_terminate(onTerminate);
}

void TExceptionHandler::UnInitializeHandler()
{
    if (!g_installed.exchange(false)) {
        return;
    }
    std::set_terminate(g_previousTerminate);
    g_previousTerminate = nullptr;
}

bool TExceptionHandler::IsInstalled()
{
    return g_installed.load();
}

void TExceptionHandler::HandleException(std::exception_ptr exception)
{
    if (!exception) {
        return;
    }
    if (onMainThread()) {
        TqmExceptionDialog::AppExceptionEvent(CrashReport::Describe(exception, QString(), 1));
        return;
    }
    if (QCoreApplication::instance()) {
        queueToMainThread(CrashReport::Describe(exception, CrashReport::CurrentThreadDescription(), 1));
    }
}

bool TExceptionHandler::ShowFaultReport()
{
    auto* log = AppContext::current().part<TSimpleLog>();
    // Taken only when it can be shown: reports never nest.
    if (!log || TqmExceptionDialog::Instance()) {
        return false;
    }
    const TFaultReport report = CrashReport::TakeFaultReport(*log);
    if (report.isEmpty()) {
        return false;
    }
    TqmExceptionDialog::FaultReportEvent(report);
    return true;
}

TExceptionHandler::Scope::Scope()
{
    InitializeHandler();
}

TExceptionHandler::Scope::~Scope()
{
    UnInitializeHandler();
}
