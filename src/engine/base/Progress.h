#pragma once

// Progress of long operations, seen from the logic: the sink that the progress window implements,
// the one global stop flag that its Cancel button sets and every long loop polls, and the global
// run message that a worker run leaves for its end step.

#include <QString>

#include <atomic>
#include <cstdint>

// Set by Cancel, cleared whenever a progress position of 0 is set.
std::atomic<bool>& StopFlag();

inline bool StopRequested()
{
    return StopFlag().load(std::memory_order_relaxed);
}

// The outcome text of the last worker run. The worker writes it before the end step reads it on the
// main thread, so the two never touch it at the same time.
QString& RunMessage();

// The calls may come from the worker of a run: a window hands them to its own thread without
// waiting, so a worker never blocks on the main thread to show its progress.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;

    // The maximum of the bar; shows the window (not modally) when it is hidden.
    void SetMax(int64_t value);
    // Position 0 starts a new run: it clears the stop flag. Reaching the maximum with hideAtMax hides
    // the window. On the main thread the window stays responsive, so Cancel can be clicked.
    void SetPosition(int64_t value, bool hideAtMax = false);
    int64_t GetPosition() const;
    int64_t GetMax() const;
    void SetInfo(const QString& text);
    // "正在" + text + "，请稍等..."
    void SetActionInfo(const QString& text);
    // On: an indeterminate bar in place of the bar and Cancel. Off: the bar and Cancel again.
    void ShowAnimation(bool on);
    void ToggleAnimation();
    bool AnimationShown() const;
    // Ends the modal run of the window (or hides it when shown without one).
    void CloseProgress();
    // Shows the window without blocking, for loops on the main thread.
    void Show();
    // Shows the window modally until CloseProgress() or Cancel. Returns at once when there is no window.
    void ExecModal();
    virtual bool IsShowing() const
    {
        return false;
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
    virtual void doShowAnimation(bool)
    {
    }
    virtual void doClose()
    {
    }
    virtual void doShow()
    {
    }
    virtual void doExecModal()
    {
    }

private:
    std::atomic<int64_t> m_max{100};
    std::atomic<int64_t> m_position{0};
    std::atomic<bool> m_animation{false};
};

// The progress window of the current context, created on first use (a silent sink when the program
// has no window, as in tests).
ProgressSink& Progress();
// Frees the progress window; the next Progress() creates a new one. Inside a worker run it does
// nothing: the run frees the window when it ends.
void ProgressFree();

// Marks a worker run behind the modal progress window for as long as it lives.
class ProgressRunScope
{
public:
    ProgressRunScope();
    ~ProgressRunScope();
    ProgressRunScope(const ProgressRunScope&) = delete;
    ProgressRunScope& operator=(const ProgressRunScope&) = delete;
};
// SetActionInfo on the window when it exists and is showing.
void ProgressInfo(const QString& text);
// Busy cursor, the window shown without blocking, and "准备" as its action.
void ProgressShow();
