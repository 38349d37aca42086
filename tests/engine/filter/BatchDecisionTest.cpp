/*
 * Runs tables of batches through the batch verdict in two ways and holds both to the same
 * expectation. The static run asks plans one by one through a callback and may stop early, while a
 * check object is fed each plan and reports verdict and count at the end. A second test covers
 * which minimum and maximum pairs are refused before a range is used.
 */
#include "engine/filter/BatchDecision.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

    struct Case
    {
        const char* name;
        bool rangeOn;
        int min;
        int max;
        std::vector<bool> marks;
        std::vector<bool> rejects;
        bool removed;
        // Plans asked before the run stops.
        std::size_t asked;
        // The count a check reaches asking every plan.
        int count;
    };

    // Only the marks matter to the verdict; the paths are filler numbered by index.
    TArrFltProject plans(const std::vector<bool>& marks)
    {
        TArrFltProject p;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            p.push_back({QStringLiteral("/p/%1.zcp").arg(i), marks[i]});
        }
        return p;
    }

    TEST(BatchDecision, DecidesOverThePlansInOrderAndStopsOnceDecided)
    {
        // A minimum can only be judged once no plan is left, so 1..2 with no reject asks all
        // three. An unmarked plan that rejects decides at once, even when the count fits the
        // range: marks 1,0,1 with rejects 0,1,0 under 1..1 stop after two plans at count 1.
        const Case cases[] = {
            {"range off, one of three rejects", false, 0, 0, {1, 1, 1}, {0, 1, 0}, true, 2, 1},
            {"range off, none rejects", false, 0, 0, {1, 1, 1}, {0, 0, 0}, false, 3, 0},
            {"range off ignores the edits", false, 1, 2, {1, 1, 1}, {0, 1, 0}, true, 2, 1},
            {"range 1..2 all marked, no reject: below the minimum", true, 1, 2, {1, 1, 1}, {0, 0, 0}, true, 3, 0},
            {"range 1..2 all marked, one reject: kept", true, 1, 2, {1, 1, 1}, {0, 0, 1}, false, 3, 1},
            {"range 1..2 all marked, two rejects: kept", true, 1, 2, {1, 1, 1}, {1, 0, 1}, false, 3, 2},
            {"range 1..2 all marked, three rejects: removed at the third",
             true,
             1,
             2,
             {1, 1, 1},
             {1, 1, 1},
             true,
             3,
             3},
            {"range 0..5, unmarked plan rejects: removed at once", true, 0, 5, {1, 0, 1}, {1, 1, 0}, true, 2, 2},
            {"range 0..5, marked plans reject: kept", true, 0, 5, {1, 0, 1}, {1, 0, 1}, false, 3, 2},
            {"range 1..1, the second marked plan rejects: kept", true, 1, 1, {1, 1, 1}, {0, 1, 0}, false, 3, 1},
            {"range 1..1, the second plan unmarked rejects: removed", true, 1, 1, {1, 0, 1}, {0, 1, 0}, true, 2, 1},
            {"no plans, range off: kept", false, 0, 0, {}, {}, false, 0, 0},
            {"no plans, range 1..2: below the minimum", true, 1, 2, {}, {}, true, 0, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const TArrFltProject p = plans(c.marks);
            const TBatchRange range = TBatchRange::Of(c.rangeOn, c.min, c.max);

            // Doubles as the index expected next, so a skipped or repeated plan shows as well as a
            // wrong total.
            std::size_t asked = 0;
            const bool removed = TBatchDecision::IsRejected(p, range, [&](std::size_t i) {
                EXPECT_EQ(i, asked) << "plans are asked in batch order";
                ++asked;
                return bool(c.rejects[i]);
            });
            EXPECT_EQ(removed, c.removed);
            EXPECT_EQ(asked, c.asked);

            // A check asks every plan; its verdict is the run's and its count covers them all.
            TBatchDecision check(range);
            // Plans added after the verdict is settled must not change it. In the first case the
            // second plan decides, and the third still goes through Add.
            for (std::size_t i = 0; i < p.size(); ++i) {
                check.Add(p[i].CanErr, c.rejects[i]);
            }
            EXPECT_EQ(check.Removed(), c.removed);
            EXPECT_EQ(check.Count(), c.count);
        }
    }

    TEST(BatchDecision, RefusesAMinimumAboveTheMaximum)
    {
        struct RangeCase
        {
            bool on;
            int min;
            int max;
            bool refused;
        };
        const RangeCase cases[] = {
            {true, 3, 2, true},
            {true, 0, -1, true},
            {true, 2, 2, false},
            {true, 0, 10000, false},
            // Off, the edits do not count.
            {false, 3, 2, false},
        };
        for (const RangeCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.on << " " << c.min << ".." << c.max);
            const QString why = TBatchRange::Check(c.on, c.min, c.max);
            // An empty text means the range is accepted; a refusal has to quote both numbers, as
            // the user typed them.
            EXPECT_EQ(!why.isEmpty(), c.refused);
            if (c.refused) {
                EXPECT_TRUE(why.contains(QString::number(c.min)) && why.contains(QString::number(c.max)));
            }
        }
    }

} // namespace
