#pragma once

// Questions the program asks on its own rather than in answer to the player (the release checks'
// "升级提示" and "发现新版本…"): asked one at a time, and only while no other modal window and no
// progress window is open, so that none opens over another box, over a window the player is working
// in or over running work. Main thread.

#include <deque>
#include <functional>
#include <memory>

#include "engine/base/AppContext.h"

class QTimer;

class TQuestionQueue : public ContextPart
{
public:
    // How often a waiting question looks again.
    static constexpr int RetryMs = 500;

    TQuestionQueue();
    ~TQuestionQueue() override;

    // Queues ask; it runs once no modal window and no progress window is open and every question
    // queued before it has been answered. Without the queue on the context (a program part that
    // never installed it), at once.
    static void AskWhenFree(std::function<void()> ask);

    // Questions queued and not yet asked.
    int Pending() const;

private:
    void add(std::function<void()> ask);
    void pump();

    std::deque<std::function<void()>> m_waiting;
    bool m_asking = false;
    std::unique_ptr<QTimer> m_timer;
};
