/*
 * Runs changes of the result list through TResultListRun, which hands the work a copy and swaps it
 * in only if the work completes. The fixture fills the current result stream with two bets and
 * switches undo on, so a test can compare the list during the work, after it and after one step
 * back. A change that fails, throws or is stopped must leave those two bets in place, and
 * RunMessage carries the reason.
 */
#include "engine/stream/ResultListRun.h"

#include <QStringList>

#include <functional>
#include <stdexcept>

#include "TestContext.h"
#include "engine/base/Progress.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/StreamParts.h"
#include "engine/stream/UnDoList.h"

#include <gtest/gtest.h>

namespace {

    const QString BetA = QStringLiteral("33333333333333");
    const QString BetB = QStringLiteral("11111111111111");
    const QString BetC = QStringLiteral("00000000000000");

    class ResultListRunTest : public ::testing::Test
    {
    protected:
        ResultListRunTest()
        {
            // The streams are created first because list() dereferences the current one.
            StreamParts().createChipStreams(t.ctx());
            UnDoList().SetEnabled(true);
            list().AddBet(BetA);
            list().AddBet(BetB);
        }

        static TChipStream& list()
        {
            // Looked up on each call, so a check made after a run reads the stream that is current
            // then.
            return *CurrentResultStream();
        }

        static QStringList bets()
        {
            QStringList lines;
            list().ToStrings(lines, false);
            return lines;
        }

        TestContext t;
    };

    TEST_F(ResultListRunTest, AChangeThatCompletesIsSwappedInAndCanBeUndone)
    {
        QStringList seenDuringWork;
        TResultListRun run(list(), QStringLiteral("正在处理"), [&](TChipStream& copy, ProgressSink&) {
            // The copy already holds BetA and BetB, so one added bet makes the three expected
            // after the swap.
            copy.AddBet(BetC);
            // The list the windows show stays as it was until the change is complete.
            list().ToStrings(seenDuringWork, false);
            return true;
        });
        RunThread(run);

        EXPECT_TRUE(run.swapped());
        EXPECT_TRUE(run.undoSaved());
        EXPECT_EQ(seenDuringWork, (QStringList{BetA, BetB}));
        EXPECT_EQ(bets(), (QStringList{BetA, BetB, BetC}));
        // The one step back is also the last one the ring offers.
        EXPECT_FALSE(UnDoList().Undo());
        EXPECT_EQ(bets(), (QStringList{BetA, BetB}));
    }

    TEST_F(ResultListRunTest, AChangeThatDoesNotCompleteLeavesTheListAndSaysWhy)
    {
        struct Case
        {
            const char* name;
            TResultListRun::Work work;
            QString message;
        };
        const Case cases[] = {
            {"the copy's own error",
             [](TChipStream& copy, ProgressSink&) {
                 // The copy is changed before the failure, so the comparison below would show it
                 // if the change got through.
                 copy.AddBet(BetC);
                 return copy.SeekRecord(-1);
             },
             QStringLiteral("投注结果序号超过上限或下限！")},
            {"the work's message",
             [](TChipStream& copy, ProgressSink&) {
                 copy.ClearBets();
                 RunMessage() = QStringLiteral("没有可合成的投注");
                 return false;
             },
             QStringLiteral("没有可合成的投注")},
            {"an exception",
             [](TChipStream& copy, ProgressSink&) -> bool {
                 // The lambda names bool as its return type, since a body that only throws would
                 // deduce void.
                 copy.ClearBets();
                 throw std::runtime_error("disk full");
             },
             QStringLiteral("操作失败：disk full")},
            {"a stop",
             [](TChipStream& copy, ProgressSink&) {
                 copy.ClearBets();
                 // A stop is no failure to report: the expected message is empty, so the text of
                 // the exception case before must be gone as well.
                 StopFlag().store(true);
                 return !StopRequested();
             },
             QString()},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TResultListRun run(list(), QStringLiteral("正在处理"), c.work);
            RunThread(run);
            EXPECT_FALSE(run.swapped());
            EXPECT_EQ(bets(), (QStringList{BetA, BetB}));
            EXPECT_EQ(RunMessage(), c.message);
        }
    }

} // namespace
