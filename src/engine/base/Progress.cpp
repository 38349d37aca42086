/*
 * Holds the maximum, position and animation state of a progress display in atomics and hands every
 * update to a do... hook that a window can override. The setters store first and call the hook
 * second, so the getters answer from the stored values whatever the hook does. The stop flag and
 * run message are process-wide, while the sink comes from the current application context; a count
 * of live run scopes holds back its release.
 */
#include "engine/base/Progress.h"

#include "engine/base/AppContext.h"
#include "engine/base/WorkThread.h"

std::atomic<bool>& StopFlag()
{
    static std::atomic<bool> flag{false};
    return flag;
}

QString& RunMessage()
{
    static QString message;
    return message;
}

void ProgressSink::SetMax(int64_t value)
{
    m_max.store(value);
    doSetMax(value);
}

void ProgressSink::SetPosition(int64_t value, bool hideAtMax)
{
    // A Cancel left over from an earlier run is dropped here. Going back to 0 in the middle of a
    // loop would drop a pending one too.
    if (value == 0) {
        StopFlag().store(false);
    }
    m_position.store(value);
    // With a maximum of 100, only position 100 asks the hook to hide; 99 or 101 does not, as the
    // test is for equality.
    doSetPosition(value, hideAtMax && value == m_max.load());
}

int64_t ProgressSink::GetPosition() const
{
    return m_position.load();
}

int64_t ProgressSink::GetMax() const
{
    return m_max.load();
}

void ProgressSink::SetInfo(const QString& text)
{
    doSetInfo(text);
}

void ProgressSink::SetActionInfo(const QString& text)
{
    SetInfo(QStringLiteral("正在") + text + QStringLiteral("，请稍等..."));
}

void ProgressSink::ShowAnimation(bool on)
{
    m_animation.store(on);
    doShowAnimation(on);
}

void ProgressSink::ToggleAnimation()
{
    ShowAnimation(!m_animation.load());
}

bool ProgressSink::AnimationShown() const
{
    return m_animation.load();
}

void ProgressSink::CloseProgress()
{
    m_animation.store(false);
    doClose();
}

void ProgressSink::Show()
{
    doShow();
}

void ProgressSink::ExecModal()
{
    doExecModal();
}

ProgressSink& Progress()
{
    return AppContext::current().progress();
}

namespace {

    // A count instead of a flag, so nested or overlapping scopes hold the window until the last
    // one ends.
    std::atomic<int> g_runDepth{0};

} // namespace

ProgressRunScope::ProgressRunScope()
{
    ++g_runDepth;
}

ProgressRunScope::~ProgressRunScope()
{
    --g_runDepth;
}

void ProgressFree()
{
    if (g_runDepth.load() > 0) {
        return;
    }
    // The window belongs to the main thread, whoever asks.
    RunOnMainThread([] {
        AppContext::current().releaseProgress();
    });
}

void ProgressInfo(const QString& text)
{
    // hasProgress() is asked first because Progress() would create the window just to find that it
    // is not showing.
    if (AppContext::current().hasProgress() && Progress().IsShowing()) {
        Progress().SetActionInfo(text);
    }
}

void ProgressShow()
{
    ProgressSink& sink = Progress();
    sink.Show();
    sink.SetActionInfo(QStringLiteral("准备"));
}
