#pragma once

// Progress of long operations, seen from the logic: a sink that the progress window implements,
// and the one global stop flag that its Cancel button sets and every long loop polls.

#include <QString>

#include <atomic>
#include <cstdint>

// Set by Cancel, cleared whenever a progress position of 0 is set.
std::atomic<bool>& StopFlag();

inline bool StopRequested()
{
    return StopFlag().load(std::memory_order_relaxed);
}

class ProgressSink
{
public:
    virtual ~ProgressSink() = default;

    void SetMax(int64_t value)
    {
        doSetMax(value);
    }
    // Position 0 starts a new run: it clears the stop flag.
    void SetPosition(int64_t value, bool hideAtMax = false)
    {
        if (value == 0) {
            StopFlag().store(false);
        }
        doSetPosition(value, hideAtMax);
    }
    void SetInfo(const QString& text)
    {
        doSetInfo(text);
    }
    // "正在" + text + "，请稍等..."
    void SetActionInfo(const QString& text)
    {
        doSetInfo(QStringLiteral("正在") + text + QStringLiteral("，请稍等..."));
    }
    // Shows the window without blocking, for loops on the main thread.
    void Show()
    {
        doShow();
    }
    void Close()
    {
        doClose();
    }

protected:
    virtual void doSetMax(int64_t)
    {
    }
    virtual void doSetPosition(int64_t, bool)
    {
    }
    virtual void doSetInfo(const QString&)
    {
    }
    virtual void doShow()
    {
    }
    virtual void doClose()
    {
    }
};

// The sink of the current context: the progress window in the program, a silent sink elsewhere.
ProgressSink& Progress();
