#include "services/AsyncCall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <atomic>

#include "engine/base/ThreadRegistry.h"
#include "engine/base/WorkThread.h"
#include "services/HttpClient.h"

namespace {

    std::atomic<int> g_pending{0};
    // Written and read on the main thread only.
    bool g_joining = false;

} // namespace

TAsyncCall* TAsyncCall::Create(Routine routine, Completion completion, const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || THttpClient::Aborting()) {
        return nullptr;
    }
    auto* call = new TAsyncCall(std::move(routine), std::move(completion), text);
    // Freed on the main thread, whichever thread started it.
    call->moveToThread(app->thread());
    QObject::connect(call, &QThread::finished, call, &QObject::deleteLater);
    call->start();
    return call;
}

TAsyncCall::TAsyncCall(Routine routine, Completion completion, const QString& text)
    : m_routine(std::move(routine))
    , m_completion(std::move(completion))
    , m_text(text)
{
    ++g_pending;
}

TAsyncCall::~TAsyncCall()
{
    wait();
    --g_pending;
}

const QString& TAsyncCall::Text() const
{
    return m_text;
}

void TAsyncCall::run()
{
    const TThreadRegistration registration("TAsyncCall", "TAsyncCall");
    try {
        if (m_routine) {
            m_routine(m_text);
        }
    } catch (...) {
        // A background call never reports; its caller falls back to what it had.
    }
    if (m_completion && !THttpClient::Aborting()) {
        RunOnMainThread([this] {
            if (!g_joining) {
                try {
                    m_completion(*this);
                } catch (...) {
                }
            }
        });
    }
}

int TAsyncCall::Pending()
{
    return g_pending.load();
}

bool TAsyncCall::JoinAll(int timeoutMs)
{
    g_joining = true;
    THttpClient::SetAborting(true);
    QElapsedTimer clock;
    clock.start();
    while (g_pending.load() > 0 && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (g_pending.load() > 0) {
            QThread::msleep(5);
        }
    }
    const bool joined = g_pending.load() == 0;
    THttpClient::SetAborting(false);
    g_joining = false;
    return joined;
}
