/*
 * Runs bets through filters and checks how they are split into a kept and a removed list, both
 * through the whole worker run and through the multi-threaded loop alone. Each test gets a context
 * of its own: its current-result stream holds the input and, after a successful run, the kept
 * bets, while the removed-bets stream receives the rest. A filter with a simple rule makes the
 * split countable by hand, and a recording progress sink shows how far the loop is and can raise
 * the stop flag from inside it. Bets and filters have to be in place before a run starts; streams
 * and run message are read after it returns.
 */
#include "engine/filter/ExecuteFilter.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "TestContext.h"
#include "engine/base/Progress.h"
#include "engine/filter/FilterFactoryBase.h"
#include "engine/filter/FilterRun.h"
#include "engine/filter/PlainFilterFactory.h"
#include "engine/filter/SupFilter.h"
#include "engine/model/BetView.h"
#include "engine/model/PackedLine.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ChipStreamTestUtil.h"
#include "engine/stream/StreamParts.h"
#include "engine/stream/UnDoList.h"

#include <gtest/gtest.h>

using namespace chiptest;

namespace {

    // Hits of the bet on a chip must lie in a range.
    class HitRange : public TSupFilter
    {
    public:
        // The chip is packed once here, so testing a bet only compares two packed 64-bit lines.
        // Both bounds are inclusive.
        HitRange(const QString& name, const TBinChipF& chip, int min, int max)
            : m_chip(PackedLine::fromMasks(chip))
            , m_min(min)
            , m_max(max)
        {
            Name = name;
            Settings = QStringLiteral("x");
        }
        // Several threads call this at once, so it only reads members; the two public knobs have
        // to be set before a run starts. With the range 12 to 14, 11 hits give one error and 12
        // give none.
        TFilterErrors Test(const TBetView& bet) const override
        {
            const int hits = PackedLine::sharedMatches(bet.packed, m_chip);
            // A negative setting turns the throw off. The check comes before the range, so even a
            // bet whose hits are in range throws.
            if (m_throwOnHits >= 0 && hits == m_throwOnHits) {
                throw std::runtime_error("filter broke");
            }
            // The sleep delays the verdict without changing it, so results stay comparable with an
            // undelayed run.
            if (m_slowOn && bet.masks == *m_slowOn) {
                QThread::msleep(100);
            }
            return {hits < m_min || hits > m_max ? 1 : 0, 0};
        }
        bool Prepare() override
        {
            return true;
        }
        int m_throwOnHits = -1;
        // A bet that takes long to test, so that the chunks after it are done first.
        std::optional<TBinChipF> m_slowOn;

    private:
        uint64_t m_chip;
        int m_min;
        int m_max;
    };

    bool onMainThread()
    {
        // Needs a living QCoreApplication; the main thread is taken to be the one that object
        // belongs to.
        return QThread::currentThread() == QCoreApplication::instance()->thread();
    }

    // Records what the run shows, and presses Cancel at a position when asked.
    class RecordingProgress : public ProgressSink
    {
    public:
        // A cancelAt of 0 records without ever cancelling.
        RecordingProgress(std::shared_ptr<QList<int64_t>> positions,
                          int64_t cancelAt,
                          std::function<void(int64_t)> onPosition = {})
            : m_positions(std::move(positions))
            , m_cancelAt(cancelAt)
            , m_onPosition(std::move(onPosition))
        {
        }

    protected:
        void doSetPosition(int64_t value, bool) override
        {
            // The position is recorded before the flag is raised, so the step that cancels is
            // still in the list.
            m_positions->append(value);
            if (m_onPosition) {
                m_onPosition(value);
            }
            if (m_cancelAt > 0 && value >= m_cancelAt) {
                StopFlag().store(true);
            }
        }

    private:
        // Shared with the fixture, so the record can be read whatever happens to the sink.
        std::shared_ptr<QList<int64_t>> m_positions;
        int64_t m_cancelAt;
        std::function<void(int64_t)> m_onPosition;
    };

    TBinChipF randomChip(QRandomGenerator& rng)
    {
        // The seven non-empty combinations of the bits 1, 2 and 8, so no match is left without an
        // outcome; 11 has all three bits set.
        static constexpr uint8_t masks[] = {1, 2, 8, 3, 9, 10, 11};
        TBinChipF m;
        for (auto& b : m) {
            b = masks[rng.bounded(7)];
        }
        return m;
    }

    class ExecuteFilterTest : public ::testing::Test
    {
    protected:
        ExecuteFilterTest()
        {
            StreamParts().createChipStreams(t.ctx());
            // The flag is cleared before and after every test, so a cancel in one does not carry
            // over into the next.
            StopFlag().store(false);
        }
        ~ExecuteFilterTest() override
        {
            StopFlag().store(false);
        }

        void cancelAt(int64_t position)
        {
            // The factory holds its own copy of the pointer. The context is destroyed after
            // `positions`, and the list stays alive for as long as the factory does.
            t.ctx().setProgressFactory([positions = positions, position] {
                return std::make_unique<RecordingProgress>(positions, position);
            });
        }

        // A filter run as the main window starts it; returns the steps that ran, in order.
        QStringList runFilter(bool prepares = true)
        {
            QStringList steps;
            // The callbacks write to a local variable, so this relies on RunFilterThread returning
            // only after the last of them has run.
            RunFilterThread(
                [&] {
                    steps << QStringLiteral("prepare");
                    // With `prepares` false the filters are not prepared at all; the step just
                    // reports refusal.
                    return prepares && FilterFactory().PrepareAll();
                },
                [&] {
                    steps << QStringLiteral("end");
                },
                {},
                [&] {
                    steps << QStringLiteral("cancel");
                });
            return steps;
        }

        TestContext t;
        std::shared_ptr<QList<int64_t>> positions = std::make_shared<QList<int64_t>>();
    };

} // namespace

TEST_F(ExecuteFilterTest, CompoundsAreExpandedAndEveryBetEndsUpKeptOrRemoved)
{
    // Three outcomes on four matches expand to 3 x 3 x 3 x 3 = 81 bets, and the next line adds one
    // more.
    CurrentResultStream()->AddBet(u"(013)(013)(013)(013)3333333333");
    CurrentResultStream()->AddBet(u"11111111111111");
    RemovedBetsStream()->AddBet(u"00000000000000"); // a list from an earlier run
    TBinChipF chip = masks(u"33333333333333");
    FilterFactory().Add(std::make_unique<HitRange>(QStringLiteral("A"), chip, 12, 14));

    EXPECT_EQ(runFilter(), QStringList({"prepare", "end"}));
    TChipStream* kept = CurrentResultStream();
    TChipStream* removed = RemovedBetsStream();
    // The list from the earlier run has been replaced: had its bet stayed, the sum would be 83.
    EXPECT_EQ(kept->TotalBets() + removed->TotalBets(), 82);
    EXPECT_TRUE(hasCounts(*kept, kept->RecordCount(), kept->RecordCount(), 0));
    EXPECT_TRUE(hasCounts(*removed, removed->RecordCount(), removed->RecordCount(), 0));
    // Kept: at most two of the first four matches differ from 3.
    EXPECT_EQ(kept->TotalBets(), 1 + 4 * 2 + 6 * 4);
    // Expanded bets keep their order. Those starting 0000 to 0031 have at most 11 hits, so 0033 is
    // the first start that reaches 12.
    EXPECT_EQ(texts(*kept).constFirst(), QStringLiteral("00333333333333"));
    EXPECT_EQ(texts(*removed).constLast(), QStringLiteral("11111111111111"));

    EXPECT_TRUE(RunMessage().startsWith(QStringLiteral("过滤前为：82 注。\r\n过滤后为：33 注。\r过滤耗时：")));
    EXPECT_TRUE(RunMessage().endsWith(QStringLiteral(
        " 秒\r\n\r\n特别提醒：\r\n使用过滤功能后将不能保证您中奖,\r\n投注结果是否中奖将取决于你的过滤条件！")))
        << RunMessage().toStdString();
    EXPECT_EQ(UnDoList().Current(), 1);
}

TEST_F(ExecuteFilterTest, AnEmptiedResultAsksToCheckTheConditions)
{
    CurrentResultStream()->AddBet(u"11111111111111");
    // The only bet has no hit on the chip, one short of the minimum, so nothing is kept.
    FilterFactory().Add(std::make_unique<HitRange>(QStringLiteral("A"), masks(u"33333333333333"), 1, 14));
    runFilter();
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 0);
    // The elapsed time differs from run to run and may be in exponent form, so only its characters
    // are checked; the anchors fix everything else.
    const QRegularExpression form(QStringLiteral("^过滤前为：1 注。\r\n过滤后为：0 注。\r过滤耗时：[0-9.e-]+ "
                                                 "秒\r\n\r\n特别提醒：请检查您的过滤条件设置是否正确！"
                                                 "\r\n原因分析：您可以使用过滤校验功能对过滤条件进行检验！$"));
    EXPECT_TRUE(form.match(RunMessage()).hasMatch()) << RunMessage().toStdString();
}

TEST_F(ExecuteFilterTest, TheResultDoesNotDependOnTheNumberOfThreads)
{
    // The fixed seed makes bets and filters the same on every run.
    QRandomGenerator rng(42);
    TChipStream bets;
    for (int i = 0; i < 40; ++i) {
        bets.AddBet(TAChipFunc::MasksToCompact(randomChip(rng)));
    }
    ASSERT_TRUE(bets.ExpandCompounds());
    ASSERT_GT(bets.RecordCount(), 40000); // many chunks for eight threads

    TPlainFilterFactory plan;
    for (int f = 0; f < 5; ++f) {
        const int min = rng.bounded(6);
        auto filter = std::make_unique<HitRange>(QStringLiteral("F%1").arg(f), randomChip(rng), min, min + 6);
        // Filters 0, 2 and 4 share a tolerance of one error; 1 and 3 each reject a bet alone.
        filter->InTolGroup = f % 2 == 0;
        plan.Add(std::move(filter));
    }
    plan.SetTotalTol(true, 0, 1);
    ASSERT_TRUE(plan.PrepareAll());

    // Records are 14 bytes each and start behind the stream's header.
    const auto* records = reinterpret_cast<const uint8_t*>(bets.Data()) + TChipStreamBase::HeaderSize;
    const int64_t n = bets.RecordCount();
    // Bet by bet, as a one-thread loop would sort them.
    QByteArray kept;
    QByteArray removed;
    for (int64_t i = 0; i < n; ++i) {
        const TBetView bet = TBetView::of(bets.Record(i));
        (plan.IsRejected(bet) ? removed : kept).append(reinterpret_cast<const char*>(records + i * 14), 14);
    }
    ASSERT_FALSE(kept.isEmpty());
    ASSERT_FALSE(removed.isEmpty());

    const auto check = [&](int threads) {
        SCOPED_TRACE(threads);
        // The callback's return value says whether to go on; true throughout means the run
        // completes.
        const TFilterRun::Result r = TFilterRun(plan, threads).run(records, n, n / 100 + 1, [](int64_t) {
            return true;
        });
        // A failed ASSERT leaves just this lambda, so the remaining thread counts are still
        // checked.
        ASSERT_TRUE(r.completed);
        EXPECT_EQ(r.keptCount, kept.size() / 14);
        EXPECT_EQ(r.removedCount, removed.size() / 14);
        // Header-sized zero bytes come before the first record, so the records are compared from
        // that offset.
        EXPECT_EQ(r.kept.left(TChipStreamBase::HeaderSize), QByteArray(TChipStreamBase::HeaderSize, '\0'));
        EXPECT_TRUE(r.kept.mid(TChipStreamBase::HeaderSize) == kept);
        EXPECT_TRUE(r.removed.mid(TChipStreamBase::HeaderSize) == removed);
    };
    for (int threads : {1, 2, 3, 8}) {
        check(threads);
    }
    // The first chunk is slow: the chunks after it are tested before their place is known and are
    // written once it is.
    static_cast<HitRange*>(plan.GetItem(0))->m_slowOn = bets.Record(0);
    check(8);

    // Cancel at a step halfway: the threads stop, nothing comes out.
    const TFilterRun::Result cancelled = TFilterRun(plan, 8).run(records, n, n / 100 + 1, [n](int64_t b) {
        return b < n / 2;
    });
    EXPECT_FALSE(cancelled.completed);
    EXPECT_TRUE(cancelled.kept.isEmpty());
    EXPECT_TRUE(cancelled.removed.isEmpty());
}

TEST_F(ExecuteFilterTest, TheWorkerRunsBetweenAPrepareStepAndAnEndStepOnTheMainThread)
{
    CurrentResultStream()->ReplaceAll(singles(3000), 3000);
    const QByteArray before = bytesOf(*CurrentResultStream());
    FilterFactory().Add(std::make_unique<HitRange>(QStringLiteral("A"), masks(u"33333333333333"), 0, 9));

    // Every progress step comes from the worker while the list is still the one the run started with.
    std::atomic<int> steps{0};
    // The counters are atomic because the worker's callback raises them while the test thread
    // reads them later.
    std::atomic<int> stepsOnMain{0};
    std::atomic<int> stepsAfterAChange{0};
    t.ctx().setProgressFactory([&, positions = positions] {
        return std::make_unique<RecordingProgress>(positions, 0, [&](int64_t value) {
            // Position 0 is not a step of the loop and would spoil the count.
            if (value == 0) {
                return;
            }
            ++steps;
            stepsOnMain += onMainThread() ? 1 : 0;
            stepsAfterAChange += bytesOf(*CurrentResultStream()) == before ? 0 : 1;
        });
    });
    QStringList order;
    // This constructor takes the end step before the prepare step, the reverse of RunFilterThread.
    TExecuteFilterThread worker(
        {},
        [&] {
            order << (onMainThread() ? QStringLiteral("end@main") : QStringLiteral("end@worker"));
        },
        [&] {
            order << (onMainThread() ? QStringLiteral("prepare@main") : QStringLiteral("prepare@worker"));
            return FilterFactory().PrepareAll();
        });
    worker.setBackupDone([&](bool done) {
        // A step count of 0 proves that the backup came before the loop's first bet.
        order << (onMainThread() && done && steps == 0 ? QStringLiteral("backup@main, before the loop")
                                                       : QStringLiteral("backup elsewhere"));
    });
    // Starting at -1 makes the checks below fail if the load step never runs.
    int64_t keptAtLoad = -1;
    worker.setLoadResult([&] {
        order << (onMainThread() ? QStringLiteral("load@main") : QStringLiteral("load@worker"));
        keptAtLoad = CurrentResultStream()->TotalBets();
    });
    RunThread(worker);

    EXPECT_EQ(order, QStringList({"prepare@main", "backup@main, before the loop", "load@main", "end@main"}));
    EXPECT_EQ(steps, 97); // step 3000 div 100 + 1 = 31: bets 1, 32, ..., 2977
    EXPECT_EQ(stepsOnMain, 0);
    EXPECT_EQ(stepsAfterAChange, 0);
    EXPECT_GT(keptAtLoad, 0);
    EXPECT_LT(keptAtLoad, 3000);
    EXPECT_EQ(keptAtLoad + RemovedBetsStream()->TotalBets(), 3000);
    EXPECT_TRUE(RunMessage().startsWith(QStringLiteral("过滤前为：3000 注。\r\n过滤后为：%1 注。").arg(keptAtLoad)));
}

TEST_F(ExecuteFilterTest, ProgressComesEveryStepAndCancelKeepsTheLists)
{
    CurrentResultStream()->ReplaceAll(singles(250), 250);
    RemovedBetsStream()->AddBet(u"00000000000000");
    FilterFactory().Add(std::make_unique<HitRange>(QStringLiteral("A"), masks(u"33333333333333"), 0, 14));

    // Records only. The filter accepts 0 to 14 hits, so this run keeps all 250 bets.
    cancelAt(0);
    runFilter();
    QList<int64_t> steps;
    for (int64_t p : *positions) {
        if (p > 0) {
            steps.append(p);
        }
    }
    QList<int64_t> expected;
    for (int64_t b = 1; b <= 250; b += 3) {
        expected.append(b);
    }
    EXPECT_EQ(steps, expected); // step 250 div 100 + 1 = 3: bets 1, 4, 7, ...

    // The snapshots are taken after the first run, as that one has already replaced the removed
    // list.
    const QByteArray current = bytesOf(*CurrentResultStream());
    const QByteArray removed = bytesOf(*RemovedBetsStream());
    t.ctx().releaseProgress();
    positions->clear();
    cancelAt(100);
    EXPECT_EQ(runFilter(), QStringList({"prepare", "end", "cancel"}));
    EXPECT_EQ(RunMessage(), QStringLiteral("过滤操作被取消！"));
    // 1 + 33 x 3 = 100, so the cancel falls exactly on a step and no later one is reported.
    EXPECT_EQ(positions->last(), 100);
    EXPECT_EQ(bytesOf(*CurrentResultStream()), current);
    EXPECT_EQ(bytesOf(*RemovedBetsStream()), removed);
}

TEST_F(ExecuteFilterTest, RefusedPreparationChangesNothing)
{
    CurrentResultStream()->AddBet(u"(013)3333333333333");
    const QByteArray before = bytesOf(*CurrentResultStream());
    FilterFactory().Add(std::make_unique<HitRange>(QStringLiteral("A"), masks(u"33333333333333"), 14, 14));
    EXPECT_EQ(runFilter(false), QStringList({"prepare", "end"}));
    // The compound is still unexpanded, so a refusal comes before any change to the list.
    EXPECT_EQ(bytesOf(*CurrentResultStream()), before);
    EXPECT_EQ(RemovedBetsStream()->RecordCount(), 0);
    EXPECT_EQ(UnDoList().Current(), 0);
    EXPECT_TRUE(RunMessage().isEmpty());
}

TEST_F(ExecuteFilterTest, AFailureLeavesTheListsAndStillEnds)
{
    CurrentResultStream()->ReplaceAll(singles(30000), 30000);
    const QByteArray before = bytesOf(*CurrentResultStream());
    auto filter = std::make_unique<HitRange>(QStringLiteral("A"), masks(u"33333333333333"), 0, 14);
    // The range accepts every bet, so the exception is the only thing that can go wrong here.
    filter->m_throwOnHits = 13;
    FilterFactory().Add(std::move(filter));
    // A failure is not a cancel: the end step runs, the cancel step does not.
    EXPECT_EQ(runFilter(), QStringList({"prepare", "end"}));
    EXPECT_EQ(RunMessage(), QStringLiteral("操作失败：filter broke"));
    EXPECT_EQ(bytesOf(*CurrentResultStream()), before);
    EXPECT_EQ(RemovedBetsStream()->RecordCount(), 0);
}
