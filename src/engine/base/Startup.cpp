/*
 * Holds two process-wide flags about quitting during the start, and the list of start steps
 * ordered by stage. The flags are lock-free atomics, so a signal handler can set one while a wait
 * polls StartIsCutShort(). run() can be called repeatedly with later stages, because finished
 * steps are marked.
 */
#include "engine/base/Startup.h"

#include <algorithm>
#include <atomic>

#include "engine/base/AppContext.h"

namespace {

    std::atomic<bool> g_programQuit{false};
    static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
    std::atomic<bool> g_programStarting{false};

} // namespace

void RequestProgramQuit() noexcept
{
    g_programQuit.store(true, std::memory_order_relaxed);
}

bool ProgramQuitRequested() noexcept
{
    return g_programQuit.load(std::memory_order_relaxed);
}

void SetProgramStarting(bool starting) noexcept
{
    g_programStarting.store(starting, std::memory_order_relaxed);
}

bool StartIsCutShort() noexcept
{
    return g_programStarting.load(std::memory_order_relaxed) && ProgramQuitRequested();
}

void TStartupRoutine::add(StartupStage stage, const QString& name, Step step)
{
    // Kept sorted by stage; a new step goes after the steps of its stage already there.
    const auto at = std::upper_bound(m_steps.begin(), m_steps.end(), stage, [](StartupStage s, const Entry& e) {
        return s < e.stage;
    });
    m_steps.insert(at, Entry{stage, name, std::move(step)});
}

bool TStartupRoutine::run(AppContext& ctx, StartupStage last)
{
    bool ok = true;
    // By index: a step may add steps of later stages.
    for (size_t i = 0; i < m_steps.size() && m_steps[i].stage <= last; ++i) {
        if (m_steps[i].done) {
            continue;
        }
        // Marked before the call, so a failed step is not tried again by a later run().
        m_steps[i].done = true;
        // A copy, because a step that calls add() may make the vector move its entries while the
        // function is still running.
        const Step step = m_steps[i].step;
        QString error;
        if (!step(ctx, &error)) {
            ok = false;
            m_problems.append(error.isEmpty() ? QStringLiteral("启动步骤“%1”没有完成。").arg(m_steps[i].name) : error);
        }
    }
    return ok;
}

const QStringList& TStartupRoutine::problems() const
{
    return m_problems;
}

QStringList TStartupRoutine::stepNames() const
{
    QStringList names;
    for (const Entry& e : m_steps) {
        names.append(e.name);
    }
    return names;
}
