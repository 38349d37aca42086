/*
 * Exercises the batch filter, which puts one bet before several saved plan files and combines
 * their verdicts, first bet by bet and then as a threaded run over the result streams. The base
 * fixture writes three plans whose win limits rise by one, so the win count of a bet tells how
 * many plans remove it, and the expected tables follow from that count. A batch gets its entries
 * through SetList or a list file and has to pass Prepare before IsRejected or PlanRejects is
 * asked. The run fixture hands the batch to a worker instead and compares the message, the two
 * streams and the completion flag afterwards.
 */
#include "engine/filter/BatchFltFactory.h"

#include <QDir>

#include "CancelAt.h"
#include "FilterBets.h"
#include "TestContext.h"
#include "engine/base/Progress.h"
#include "engine/filter/BatchFltRun.h"
#include "engine/filter/FilterFactoryBase.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/StreamParts.h"
#include "filters/shared/FilterFactory.h"

#include <gtest/gtest.h>

namespace {

    // Passed to each batch as a callback, so the batch works through TFilterFactoryBase while the
    // tests supply the concrete TFilterFactory.
    std::unique_ptr<TFilterFactoryBase> newList()
    {
        return std::make_unique<TFilterFactory>();
    }

    // A plan file of the common filter with the given rows.
    QString writePlan(const TestContext& t, const QString& name, const QString& rows)
    {
        // A separate factory per file, so a plan holds just the one filter set here and its
        // verdict depends on `rows` alone.
        TFilterFactory plan;
        plan.FindOrCreate(QStringLiteral("常用过滤"))->Settings = rows;
        const QString path = t.path(name);
        EXPECT_TRUE(plan.SaveToIni(path));
        return path;
    }

    // A bet of fourteen matches with `wins` wins, the rest draws.
    TBetView betWithWins(int wins)
    {
        // A win is written as 3 and a draw as 1. `wins` has to lie between 0 and 14 for the two
        // runs to add up to fourteen characters: 12 gives twelve 3s followed by two 1s.
        return FilterBets::bet(QString(wins, u'3') + QString(14 - wins, u'1'));
    }

    // Gives each test its own three plan files. Because the limits are 9, 10 and 11 wins, a bet of
    // 11 wins is removed by A and B but not by C, and no bet is removed by C without A and B
    // removing it too.
    class BatchFltFactoryTest : public ::testing::Test
    {
    protected:
        BatchFltFactoryTest()
        {
            // A bet with w wins is removed by A when w >= 10, by B when w >= 11, by C when w >= 12.
            a = writePlan(t, "a.zcp", QStringLiteral("胜场数:0~9;"));
            b = writePlan(t, "b.zcp", QStringLiteral("胜场数:0~10;"));
            c = writePlan(t, "c.zcp", QStringLiteral("胜场数:0~11;"));
        }
        // Constructed before the constructor body runs, which the body relies on when it asks for
        // t.path.
        TestContext t;
        QString a, b, c;
    };

} // namespace

// With the range on, marked plans add to a count and the bet is kept while that count lies within
// min and max; a removal by an unmarked plan is final. So 1..2 over three marked plans keeps 10
// and 11 wins (counts 1 and 2) but removes 9 (count 0) and 12 (count 3). With A unmarked, even
// 0..5 removes 10 wins, since A alone decides there.
TEST_F(BatchFltFactoryTest, DecidesOverThePlansVerdictsWithTheirMarksAndTheRange)
{
    struct Case
    {
        const char* name;
        bool rangeOn;
        int min, max;
        // In the order a, b, c, matching the entries built in the loop below.
        std::array<bool, 3> marks;
        // Kept for bets of 9, 10, 11, 12 wins (removed by 0, 1, 2, 3 plans).
        std::array<bool, 4> kept;
    };
    // The second row carries the limits 1 and 2 with the range off and expects the same result as
    // the first, so the limits must have no effect until the range is on.
    const Case cases[] = {
        {"range off: any plan removes", false, 0, 0, {true, true, true}, {true, false, false, false}},
        {"range off ignores the edits", false, 1, 2, {true, true, true}, {true, false, false, false}},
        {"1..2 all marked", true, 1, 2, {true, true, true}, {false, true, true, false}},
        {"0..5, first plan unmarked", true, 0, 5, {false, true, true}, {true, false, false, false}},
        {"0..5, last plan unmarked", true, 0, 5, {true, true, false}, {true, true, true, false}},
        {"1..1, second marked", true, 1, 1, {true, true, true}, {false, true, false, false}},
    };
    for (const Case& k : cases) {
        TBatchList list{k.rangeOn, k.min, k.max, {{a, k.marks[0]}, {b, k.marks[1]}, {c, k.marks[2]}}};
        TBatchFltFactory batch(TBatchItems::Plans, newList);
        // The list goes in before Prepare, which opens the plans the entries name; the verdicts
        // asked for further down need a batch that has prepared.
        batch.SetList(list);
        ASSERT_TRUE(batch.Prepare()) << k.name << qPrintable(batch.Message());
        ASSERT_EQ(batch.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(batch.IsMarked(i), k.marks[size_t(i)]) << k.name;
        }
        // Subtracting 9 maps 9 to 12 wins onto the four columns of `kept`.
        for (int w = 9; w <= 12; ++w) {
            const TBetView bet = betWithWins(w);
            EXPECT_EQ(!batch.IsRejected(bet), k.kept[size_t(w - 9)]) << k.name << " wins " << w;
            for (int i = 0; i < 3; ++i) {
                // PlanRejects gives the verdict of one plan, untouched by marks and range. Plan i
                // rejects from 10 + i wins, so 11 wins is rejected by plans 0 and 1 and passed by
                // plan 2 in each row of the table.
                EXPECT_EQ(batch.PlanRejects(i, bet), w >= 10 + i) << k.name << " plan " << i << " wins " << w;
            }
        }
    }
}

// No list is set at all, and that still counts as a successful preparation. Fourteen wins would
// exceed the limit of each fixture plan, so the bet can stay only because there is no plan to
// reject it.
TEST_F(BatchFltFactoryTest, AnEmptyBatchKeepsEveryBet)
{
    TBatchFltFactory batch(TBatchItems::Plans, newList);
    ASSERT_TRUE(batch.Prepare());
    EXPECT_EQ(batch.Count(), 0);
    EXPECT_FALSE(batch.IsRejected(betWithWins(14)));
}

// A failed Prepare leaves the batch unprepared and describes the reason three ways: a kind for
// code, a message for the user and the path of the entry at fault.
TEST_F(BatchFltFactoryTest, FailuresNameTheEntryAndSayWhy)
{
    // The lower bound is a letter, so the file exists and loads but its filter cannot be prepared.
    const QString broken = writePlan(t, "broken.zcp", QStringLiteral("胜场数:a~9;"));
    const QString missing = t.path("gone.zcp");
    struct Case
    {
        const char* name;
        TBatchList list;
        TBatchFltFactory::Failure failure;
        QString message;
        QString path;
    };
    // The broken plan sits between two good ones and only its path is reported, which ties the
    // failure to the entry. The range row has an empty path because no single entry causes it.
    const Case cases[] = {
        {"missing plan",
         {false, 0, 0, {{a, false}, {missing, true}}},
         TBatchFltFactory::Failure::Missing,
         QStringLiteral("方案文件不存在，请检查或删除后重试！\r\n") + missing,
         missing},
        {"plan that does not prepare",
         {false, 0, 0, {{a, false}, {broken, false}, {c, false}}},
         TBatchFltFactory::Failure::Settings,
         QStringLiteral("过滤条件设置错误，批量过滤操作被取消！\r\n") + broken,
         broken},
        {"minimum above maximum",
         {true, 3, 1, {{a, true}}},
         TBatchFltFactory::Failure::Range,
         QStringLiteral("批量容错的最小值（3）大于最大值（1），请重新设置！"),
         QString()},
    };
    for (const Case& k : cases) {
        // Declines the offer to go on without the failing filter; without this answer the broken
        // plan might not stop the batch.
        t.prompter().answer(Prompter::No);
        TBatchFltFactory batch(TBatchItems::Plans, newList);
        batch.SetList(k.list);
        EXPECT_FALSE(batch.Prepare()) << k.name;
        EXPECT_FALSE(batch.IsPrepared()) << k.name;
        EXPECT_EQ(batch.FailureKind(), k.failure) << k.name;
        EXPECT_EQ(batch.Message(), k.message) << k.name;
        EXPECT_EQ(batch.FailedPath(), k.path) << k.name;
        t.prompter().clear();
    }

    // Going on without the failing filter is the user's choice: the plan then keeps every bet.
    t.prompter().answer(Prompter::Yes);
    TBatchFltFactory batch(TBatchItems::Plans, newList);
    // The same broken plan as in the table above. The answer Yes is what turns its failure into a
    // successful Prepare.
    batch.SetList({false, 0, 0, {{broken, false}}});
    ASSERT_TRUE(batch.Prepare());
    EXPECT_TRUE(t.prompter().texts().join(u'\n').contains(QStringLiteral("过滤条件设置错误，忽略并继续吗？")));
    EXPECT_FALSE(batch.IsRejected(betWithWins(14)));
}

// With TBatchItems::Lists each entry is a list file, and the marks and range inside that file
// yield a single verdict. List one rejects from 12 wins and list two from 11. An outer range of
// 0..1 therefore keeps 11 wins (one rejection) and removes 12 (two), while with the range off 11
// wins is removed as well.
TEST_F(BatchFltFactoryTest, ABatchOfBatchesTakesEachListsDecisionAsAPlan)
{
    // List 1 in the "&" form with its range on: removes only bets that A, B and C all remove.
    writeFile(t.path("one.zcb"),
              (QStringLiteral("e|0-2\r\n&1 1 %1\r\n&1 1 %2\r\n&1 1 %3\r\n").arg(a, b, c)).toLocal8Bit());
    // List 2 of bare paths: removes what B removes.
    writeFile(t.path("two.zcb"), (b + QStringLiteral("\r\n")).toLocal8Bit());

    // Reads the first file as an ordinary list of plans, to pin down that the "e|0-2" line becomes
    // the range and is not counted among the three entries.
    TBatchFltFactory one(TBatchItems::Plans, newList);
    ASSERT_TRUE(one.LoadFromFile(t.path("one.zcb")));
    EXPECT_EQ(one.Range().Max, 2);
    EXPECT_EQ(one.Projects().size(), 3u);

    struct Case
    {
        const char* name;
        TBatchList list;
        std::array<bool, 4> kept;
    };
    const Case cases[] = {
        {"range off",
         {false, 0, 0, {{t.path("one.zcb"), true}, {t.path("two.zcb"), true}}},
         {true, true, false, false}},
        {"0..1 both marked",
         {true, 0, 1, {{t.path("one.zcb"), true}, {t.path("two.zcb"), true}}},
         {true, true, true, false}},
    };
    for (const Case& k : cases) {
        TBatchFltFactory batch(TBatchItems::Lists, newList);
        batch.SetList(k.list);
        ASSERT_TRUE(batch.Prepare()) << qPrintable(batch.Message());
        ASSERT_EQ(batch.Count(), 2);
        for (int w = 9; w <= 12; ++w) {
            const TBetView bet = betWithWins(w);
            EXPECT_EQ(!batch.IsRejected(bet), k.kept[size_t(w - 9)]) << k.name << " wins " << w;
            // The verdict of each list is the same in both rows: the outer marks and range act on
            // these verdicts and do not change them.
            EXPECT_EQ(batch.PlanRejects(0, bet), w >= 12) << k.name;
            EXPECT_EQ(batch.PlanRejects(1, bet), w >= 11) << k.name;
        }
    }

    // A list whose plan is missing fails the batch of batches, naming the list and the plan.
    writeFile(t.path("three.zcb"), (t.path("gone.zcp") + QStringLiteral("\r\n")).toLocal8Bit());
    TBatchFltFactory batch(TBatchItems::Lists, newList);
    batch.SetList({false, 0, 0, {{t.path("one.zcb"), false}, {t.path("three.zcb"), false}}});
    EXPECT_FALSE(batch.Prepare());
    // FailedPath names the entry of the outer batch, here the list. The plan that is really absent
    // appears in the message text, together with the reason the inner batch gave.
    EXPECT_EQ(batch.FailedPath(), t.path("three.zcb"));
    EXPECT_TRUE(
        batch.Message().startsWith(QStringLiteral("过滤条件设置错误，批量过滤操作被取消！\r\n") + t.path("three.zcb")));
    EXPECT_TRUE(batch.Message().contains(QStringLiteral("方案文件不存在")));
    EXPECT_TRUE(batch.Message().contains(t.path("gone.zcp")));
}

namespace {

    // Takes a snapshot of a stream as text lines, so that its content can be compared before and
    // after a run.
    QStringList texts(const TChipStream& s)
    {
        QStringList lines;
        s.ToStrings(lines, false);
        return lines;
    }

    // Adds the bet streams and the stop flag that a threaded run works with. The plan files of the
    // base fixture are already written when this constructor starts.
    class BatchFltRunTest : public BatchFltFactoryTest
    {
    protected:
        BatchFltRunTest()
        {
            StreamParts().createChipStreams(t.ctx());
            // The flag is reached through a free function and is not a member, so it outlives the
            // fixture. Clearing it here and in the destructor keeps a stop raised in one test from
            // carrying over into the next.
            StopFlag().store(false);
        }
        ~BatchFltRunTest() override
        {
            StopFlag().store(false);
        }

        // Runs the batch as the window does; returns the run's message.
        QString run(TBatchFltFactory& batch, int threads = 0)
        {
            TBatchFltRun worker(batch);
            worker.setThreads(threads);
            // The callback counts how often the worker asks for the result to be loaded; capturing
            // `this` is fine as the worker is local to this method.
            worker.setLoadResult([this] {
                ++loads;
            });
            // The run is over when this returns, so the completion flag and the message can be
            // read at once and the worker may go out of scope.
            RunThread(worker);
            completed = worker.completed();
            return worker.message();
        }

        // Adds up over all runs of a test and is not reset by run(), so a test that expects 0
        // after several runs covers each of them.
        int loads = 0;
        bool completed = false;
    };

} // namespace

// The compound opens into 2 x 2 = 4 single bets of 10, 11, 11 and 12 wins, so six bets go in. With
// the range 1..2 the three bets of 10 and 11 wins stay; the two of 12 wins and the one of 9 leave.
TEST_F(BatchFltRunTest, CompoundsAreSplitAndEveryBetIsKeptOrRemovedInItsOrder)
{
    // 12 wins; a compound of 10, 11, 12 wins (and 10, 11 twice); 9 wins.
    CurrentResultStream()->AddBet(u"33333333333311");
    CurrentResultStream()->AddBet(u"(31)(31)333333333311");
    CurrentResultStream()->AddBet(u"33333333311111");
    // A leftover in the removed list. The checks below find three removed bets and not four, so a
    // completed run replaces the list's old content.
    RemovedBetsStream()->AddBet(u"00000000000000");
    TBatchFltFactory batch(TBatchItems::Plans, newList);
    batch.SetList({true, 1, 2, {{a, true}, {b, true}, {c, true}}});
    // Three threads share the work, and the removed bets must still come out in the order of the
    // input.
    EXPECT_EQ(run(batch, 3),
              QStringLiteral("过滤前为：6 注。\r\n过滤后为：3 注。\r\n\r\n特别提醒：\r\n使用过滤功能后将不能保证您中奖,"
                             "\r\n投注结果是否中奖将取决于你的过滤条件！"));
    EXPECT_TRUE(completed);
    EXPECT_EQ(loads, 1);
    // Removed by 0 plans (9 wins) or 3 (12 wins); kept when 1 or 2 remove it.
    QStringList kept = texts(*CurrentResultStream());
    // Sorted, so the check does not depend on the order in which the compound is opened.
    kept.sort();
    EXPECT_EQ(kept, QStringList({"11333333333311", "13333333333311", "31333333333311"}));
    const QStringList removed = texts(*RemovedBetsStream());
    // The first bet and the 12-win bet of the compound have the same text, 33333333333311. Both
    // are counted, so equal bets must not be merged.
    ASSERT_EQ(removed.size(), 3);
    EXPECT_EQ(removed.first(), QStringLiteral("33333333333311"));
    EXPECT_EQ(removed.last(), QStringLiteral("33333333311111"));
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 3);
    EXPECT_EQ(CurrentResultStream()->CompoundCount(), 0);
    EXPECT_EQ(RemovedBetsStream()->TotalBets(), 3);
}

// With nothing left after filtering, the closing advice changes: it points to the filter settings,
// where a run that keeps some bets gives the reminder about winning.
TEST_F(BatchFltRunTest, AnEmptyListCountsNoBets)
{
    TBatchFltFactory batch(TBatchItems::Plans, newList);
    batch.SetList({false, 0, 0, {{a, false}}});
    EXPECT_EQ(run(batch),
              QStringLiteral("过滤前为：0 注。\r\n过滤后为：0 注。\r\n\r\n特别提醒：请检查您的过滤条件设置是否正确！"
                             "\r\n原因分析：您可以使用过滤校验功能对过滤条件进行检验！"));
}

// A run that does not complete must change neither stream and must not ask for a reload, whether
// it ends while preparing or by a cancel.
TEST_F(BatchFltRunTest, AFailedPlanOrACancelLeavesBothListsAsTheyWere)
{
    CurrentResultStream()->AddBet(u"(31)(31)333333333311");
    CurrentResultStream()->AddBet(u"33333333311111");
    RemovedBetsStream()->AddBet(u"00000000000000");
    const QStringList current = texts(*CurrentResultStream());
    const QStringList removed = texts(*RemovedBetsStream());
    const QString broken = writePlan(t, "broken.zcp", QStringLiteral("胜场数:a~9;"));

    struct Case
    {
        const char* name;
        TBatchList list;
        bool cancel;
        QString message;
    };
    // A settings failure is worded differently here than in the batch's own Message(): the run
    // says "过滤操作", Prepare says "批量过滤操作". The missing-file and range messages are the same in
    // both.
    const Case cases[] = {
        {"plan that does not prepare",
         {false, 0, 0, {{a, false}, {broken, false}}},
         false,
         QStringLiteral("过滤条件设置错误，过滤操作被取消！\r\n") + broken},
        {"missing plan",
         {false, 0, 0, {{t.path("gone.zcp"), false}}},
         false,
         QStringLiteral("方案文件不存在，请检查或删除后重试！\r\n") + t.path("gone.zcp")},
        {"minimum above maximum",
         {true, 2, 1, {{a, true}}},
         false,
         QStringLiteral("批量容错的最小值（2）大于最大值（1），请重新设置！")},
        {"cancel", {false, 0, 0, {{a, false}}}, true, TBatchFltRun::CancelledMessage()},
    };
    for (const Case& k : cases) {
        t.prompter().answer(Prompter::No);
        if (k.cancel) {
            // The factory is not put back within the loop, so the cancel row has to stay last: a
            // row added after it would run with this progress object too.
            t.ctx().setProgressFactory([] {
                return std::make_unique<CancelAt>(1);
            });
        }
        TBatchFltFactory batch(TBatchItems::Plans, newList);
        batch.SetList(k.list);
        EXPECT_EQ(run(batch), k.message) << k.name;
        EXPECT_FALSE(completed) << k.name;
        EXPECT_EQ(loads, 0) << k.name;
        EXPECT_EQ(texts(*CurrentResultStream()), current) << k.name;
        // The untouched compound still counts as four bets, plus the single one.
        EXPECT_EQ(CurrentResultStream()->TotalBets(), 5) << k.name;
        EXPECT_EQ(texts(*RemovedBetsStream()), removed) << k.name;
        t.prompter().clear();
    }
}

// List one removes from 10 wins and list two from 12. The compound holds bets of 10, 11, 11 and 12
// wins, removed by 1, 1, 1 and 2 lists, so the range 1..1 keeps three and removes the last.
TEST_F(BatchFltRunTest, ABatchOfBatchesRunsItsListsAsPlans)
{
    writeFile(t.path("one.zcb"), (QStringLiteral("@1 1 --- --- %1\r\n").arg(a)).toLocal8Bit());
    writeFile(t.path("two.zcb"), (QStringLiteral("@1 1 --- --- %1\r\n").arg(c)).toLocal8Bit());
    CurrentResultStream()->AddBet(u"(31)(31)333333333311");
    TBatchFltFactory batch(TBatchItems::Lists, newList);
    batch.SetList({true, 1, 1, {{t.path("one.zcb"), true}, {t.path("two.zcb"), true}}});
    // Kept: removed by exactly one list (10 or 11 wins).
    EXPECT_TRUE(run(batch).startsWith(QStringLiteral("过滤前为：4 注。\r\n过滤后为：3 注。")));
    EXPECT_EQ(texts(*RemovedBetsStream()), QStringList({"33333333333311"}));

    // A list whose plan has gone stops the run before any bet is touched, naming both.
    writeFile(t.path("three.zcb"), (t.path("gone.zcp") + QStringLiteral("\r\n")).toLocal8Bit());
    // Taken after the first run, so it holds the three bets that run kept.
    const QStringList current = texts(*CurrentResultStream());
    TBatchFltFactory broken(TBatchItems::Lists, newList);
    broken.SetList({false, 0, 0, {{t.path("one.zcb"), true}, {t.path("three.zcb"), true}}});
    // The message is nested: the general line, the path of the list, then the inner batch's own
    // message with the path of the plan.
    EXPECT_EQ(run(broken).toStdString(),
              QStringLiteral("过滤条件设置错误，过滤操作被取消！\r\n%1\r\n方案文件不存在，请检查或删除后重试！\r\n%2")
                  .arg(t.path("three.zcb"), t.path("gone.zcp"))
                  .toStdString());
    EXPECT_EQ(texts(*CurrentResultStream()), current);
}
