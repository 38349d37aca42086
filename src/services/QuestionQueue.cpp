#include "services/QuestionQueue.h"

#include <QTimer>

#include "engine/base/Progress.h"
#include "engine/base/Prompter.h"

TQuestionQueue::TQuestionQueue()
    : m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] {
        pump();
    });
}

TQuestionQueue::~TQuestionQueue() = default;

void TQuestionQueue::AskWhenFree(std::function<void()> ask)
{
    if (!ask) {
        return;
    }
    if (auto* queue = AppContext::current().part<TQuestionQueue>()) {
        queue->add(std::move(ask));
        return;
    }
    ask();
}

int TQuestionQueue::Pending() const
{
    return int(m_waiting.size());
}

void TQuestionQueue::add(std::function<void()> ask)
{
    m_waiting.push_back(std::move(ask));
    // Never from inside the caller: it may be a call that other code waits on.
    m_timer->start(0);
}

void TQuestionQueue::pump()
{
    if (m_asking || m_waiting.empty()) {
        return;
    }
    // The progress window of a loop on the main thread is shown without being modal, and work runs
    // under it all the same.
    AppContext& ctx = AppContext::current();
    if (ctx.prompter().modalShown() || (ctx.hasProgress() && ctx.progress().IsShowing())) {
        m_timer->start(RetryMs);
        return;
    }
    const std::function<void()> ask = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_asking = true;
    try {
        ask();
    } catch (...) {
        // A question that failed leaves the others to be asked.
    }
    m_asking = false;
    if (!m_waiting.empty()) {
        m_timer->start(0);
    }
}
