/*
 * Runs the worker-thread helpers against a progress sink without a window, and checks the thread
 * and order of each step and what becomes of an exception or a Cancel. The fixture hands the test
 * context a factory whose sinks write into one shared log, so their events can still be read after
 * a sink is freed. A run shows the sink modally, and that event loop keeps the main thread
 * answering until the sink is closed. The stop flag and the run message live outside the fixture,
 * so a value from an earlier run can still be there when the next one starts.
 */
#include "engine/base/WorkThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <stdexcept>

#include "TestContext.h"
#include "engine/base/Progress.h"

#include <gtest/gtest.h>

namespace {

    // A progress window without a window: its modal run is an event loop that CloseProgress ends.
    struct ProgressLog
    {
        QStringList events;
        // Runs when the modal loop starts; a test uses it to press Cancel.
        std::function<void(ProgressSink&)> onExec;
        int created = 0;
    };

    class FakeProgress : public ProgressSink
    {
    public:
        explicit FakeProgress(std::shared_ptr<ProgressLog> log)
            : m_log(std::move(log))
        {
            ++m_log->created;
        }
        ~FakeProgress() override
        {
            m_log->events.append(QStringLiteral("free"));
        }
        void pressCancel()
        {
            // The flag is set before the close, so the stop request is already visible when the
            // modal loop returns.
            StopFlag().store(true);
            m_log->events.append(QStringLiteral("cancel"));
            doClose();
        }
        bool IsShowing() const override
        {
            return m_showing;
        }

    protected:
        void doSetInfo(const QString& text) override
        {
            m_log->events.append(QStringLiteral("info:") + text);
        }
        void doClose() override
        {
            m_closed = true;
            m_showing = false;
            // The pointer is null outside doExecModal; a close that comes then is remembered by
            // m_closed alone.
            if (m_loop) {
                m_loop->quit();
            }
        }
        void doShow() override
        {
            m_showing = true;
        }
        void doExecModal() override
        {
            m_log->events.append(QStringLiteral("exec"));
            QEventLoop loop;
            m_loop = &loop;
            m_showing = true;
            if (m_log->onExec) {
                m_log->onExec(*this);
            }
            // Quitting a loop that has not started has no effect on a later exec(), so a close
            // from onExec must skip exec() or the run would wait forever.
            if (!m_closed) {
                loop.exec();
            }
            // The loop is a local; a close after this point must not reach it through the pointer.
            m_loop = nullptr;
            m_log->events.append(QStringLiteral("closed"));
        }

    private:
        std::shared_ptr<ProgressLog> m_log;
        QEventLoop* m_loop = nullptr;
        // Nothing sets this back to false, so one sink serves one modal run.
        bool m_closed = false;
        bool m_showing = false;
    };

    class WorkThreadTest : public ::testing::Test
    {
    protected:
        WorkThreadTest()
        {
            // The capture copies the shared pointer, not the log: an onExec that a test sets later
            // still reaches the sinks, and the factory's own reference keeps the log alive after
            // the fixture's member is gone.
            t.ctx().setProgressFactory([log = log] {
                return std::make_unique<FakeProgress>(log);
            });
            // The Cancel test leaves the flag set; without this reset the next test would start as
            // already stopped.
            StopFlag().store(false);
        }

        bool onMainThread() const
        {
            return QThread::currentThread() == QCoreApplication::instance()->thread();
        }

        TestContext t;
        std::shared_ptr<ProgressLog> log = std::make_shared<ProgressLog>();
    };

} // namespace

TEST_F(WorkThreadTest, StepsRunInOrderOnTheirThreads)
{
    QStringList steps;
    // Planted so that the work step can tell that the run clears the message before the work
    // begins.
    RunMessage() = QStringLiteral("left over");
    RunWorkThread(
        [&] {
            steps.append(onMainThread() ? QStringLiteral("work@main") : QStringLiteral("work@worker"));
            steps.append(RunMessage().isEmpty() ? QStringLiteral("message cleared") : RunMessage());
            RunMessage() = QStringLiteral("done");
            return true;
        },
        [&] {
            steps.append(onMainThread() ? QStringLiteral("start@main") : QStringLiteral("start@worker"));
        },
        [&] {
            steps.append(onMainThread() ? QStringLiteral("end@main") : QStringLiteral("end@worker"));
        },
        [&] {
            steps.append(QStringLiteral("failure"));
        });

    EXPECT_EQ(steps, QStringList({"start@main", "work@worker", "message cleared", "end@main"}));
    EXPECT_EQ(RunMessage(), QStringLiteral("done"));
    // The window was shown modally, closed by the end event and freed.
    EXPECT_EQ(log->events, QStringList({"exec", "closed", "free"}));
    EXPECT_FALSE(t.ctx().hasProgress());
}

// A false result is no exception: the failure step follows on the same worker thread, and the end
// step still comes after it.
TEST_F(WorkThreadTest, FailureStepRunsOnTheWorkerWhenWorkReturnsFalse)
{
    QStringList steps;
    RunWorkThread(
        [] {
            return false;
        },
        {},
        [&] {
            steps.append(QStringLiteral("end"));
        },
        [&] {
            steps.append(onMainThread() ? QStringLiteral("failure@main") : QStringLiteral("failure@worker"));
        });
    EXPECT_EQ(steps, QStringList({"failure@worker", "end"}));
}

// Work that throws skips the failure step, while work that returns false reaches it. An exception
// from the failure step itself is caught the same way, and in both cases the message is the fixed
// prefix plus the text of what().
TEST_F(WorkThreadTest, AnExceptionIsReportedAndTheRunStillEnds)
{
    QStringList steps;
    RunWorkThread(
        []() -> bool {
            throw std::runtime_error("disk full");
        },
        {},
        [&] {
            steps.append(QStringLiteral("end"));
        },
        [&] {
            steps.append(QStringLiteral("failure"));
        });
    EXPECT_EQ(steps, QStringList({"end"}));
    EXPECT_EQ(RunMessage(), QStringLiteral("操作失败：disk full"));
    EXPECT_EQ(log->events, QStringList({"exec", "closed", "free"}));

    steps.clear();
    RunWorkThread(
        [] {
            return false;
        },
        {},
        [&] {
            steps.append(QStringLiteral("end"));
        },
        []() {
            throw std::runtime_error("in failure");
        });
    EXPECT_EQ(steps, QStringList({"end"}));
    EXPECT_EQ(RunMessage(), QStringLiteral("操作失败：in failure"));
}

TEST_F(WorkThreadTest, CancelStopsTheWorkerAtItsNextCheckBeforeTheCancelStep)
{
    std::atomic<int> stoppedAt{-1};
    std::atomic<bool> workerDone{false};
    bool workerDoneAtCancelStep = false;
    int progressCallsAnswered = 0;
    // The timer can fire only once the modal loop handles events, so Cancel arrives while the
    // worker is busy. The worker's full count would take about 20 s (99999 rounds of 200 µs), far
    // beyond the 30 ms.
    log->onExec = [](ProgressSink& sink) {
        QTimer::singleShot(30, [&sink] {
            static_cast<FakeProgress&>(sink).pressCancel();
        });
    };

    TcpThread worker(
        [&] {
            for (int i = 1; i < 100000; ++i) {
                QThread::usleep(200);
                if (i % 10 == 1) {
                    // A blocking call to the main thread at every progress step, as a real run makes;
                    // it must be answered while the caller waits for the worker after Cancel.
                    RunOnMainThread([&] {
                        ++progressCallsAnswered;
                    });
                    // Checked in rounds 1, 11, 21 and so on, right after the main thread has
                    // answered.
                    if (StopRequested()) {
                        stoppedAt = i;
                        break;
                    }
                }
            }
            workerDone = true;
            return true;
        },
        {},
        {},
        {});
    RunThread(worker, [&] {
        // Both conditions are sampled inside the cancel step, because after RunThread returns they
        // would no longer prove the order.
        workerDoneAtCancelStep = workerDone.load() && worker.isFinished();
    });

    // The value stays at -1 if the worker runs out of rounds without seeing the stop request.
    EXPECT_GT(stoppedAt.load(), 0);
    EXPECT_TRUE(workerDoneAtCancelStep);
    EXPECT_GT(progressCallsAnswered, 0);
    EXPECT_EQ(log->events.first(), QStringLiteral("exec"));
    EXPECT_TRUE(log->events.contains(QStringLiteral("cancel")));
    EXPECT_EQ(log->events.last(), QStringLiteral("free"));
}

TEST_F(WorkThreadTest, ProgressHelpers)
{
    ProgressInfo(QStringLiteral("不显示")); // no window yet: nothing happens, none is made
    EXPECT_EQ(log->created, 0);
    ProgressShow();
    EXPECT_EQ(log->created, 1);
    ProgressInfo(QStringLiteral("备份当前投注结果"));
    // The first text comes from showing the window; the second shows that the caller passes just
    // the action and the helper puts the wording around it.
    EXPECT_EQ(log->events, QStringList({"info:正在准备，请稍等...", "info:正在备份当前投注结果，请稍等..."}));

    Progress().SetMax(10);
    StopFlag().store(true);
    // A stop requested earlier no longer counts once the position is set to 0.
    Progress().SetPosition(0);
    EXPECT_FALSE(StopRequested());
    Progress().ShowAnimation(true);
    Progress().ToggleAnimation();
    EXPECT_FALSE(Progress().AnimationShown());
    ProgressFree();
    EXPECT_FALSE(t.ctx().hasProgress());
}
