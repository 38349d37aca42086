#include "analysis/StatRange.h"

#include <gtest/gtest.h>

namespace {

    // Issue numbers newest first, as the windows list them.
    QStringList issues(int n)
    {
        QStringList list;
        for (int i = n; i >= 1; --i) {
            list.append(QStringLiteral("2024%1").arg(i, 3, 10, QLatin1Char('0')));
        }
        return list;
    }

    TEST(StatRangeTest, DefaultRangeCountsBackFromTheCurrentIssue)
    {
        const QStringList list = issues(40);
        EXPECT_EQ(TStatRange::Default(list, QStringLiteral("2024038"), 30), (TStatRange{31, 2}));
        // An issue the list does not hold: the newest.
        EXPECT_EQ(TStatRange::Default(list, QStringLiteral("2025001"), 30), (TStatRange{29, 0}));
        // Fewer issues than the default count: the oldest issue starts the range.
        EXPECT_EQ(TStatRange::Default(issues(12), QString(), 30), (TStatRange{11, 0}));
        EXPECT_EQ(TStatRange::Default(list, QStringLiteral("2024040"), 1), (TStatRange{0, 0}));
        EXPECT_EQ(TStatRange::Default({}, QString(), 30), (TStatRange{-1, -1}));
    }

    TEST(StatRangeTest, WidenStopsAtBothEndsOfTheList)
    {
        struct Case
        {
            TStatRange from;
            TStatRange to;
        };
        const Case cases[] = {
            {{10, 8}, {15, 3}},
            // The start three places above the oldest goes to the oldest, not beyond, not round.
            {{16, 8}, {19, 3}},
            {{19, 3}, {19, 0}},
            {{19, 0}, {19, 0}},
        };
        for (const Case& c : cases) {
            TStatRange r = c.from;
            r.Widen(20);
            EXPECT_EQ(r, c.to) << c.from.start << "," << c.from.end;
        }
    }

    TEST(StatRangeTest, NarrowNeverTurnsTheRangeRound)
    {
        struct Case
        {
            TStatRange from;
            TStatRange to;
        };
        const Case cases[] = {
            {{29, 0}, {24, 5}},
            // Three issues: both ends on one issue.
            {{7, 5}, {5, 5}},
            {{12, 5}, {7, 7}},
            {{4, 0}, {0, 0}},
            {{3, 3}, {3, 3}},
        };
        for (const Case& c : cases) {
            TStatRange r = c.from;
            r.Narrow(40);
            EXPECT_EQ(r, c.to) << c.from.start << "," << c.from.end;
            EXPECT_GE(r.start, r.end);
        }
    }

    TEST(StatRangeTest, BackAndForwardMoveBothEndsUntilAnEndIsReached)
    {
        TStatRange r{18, 10};
        EXPECT_TRUE(r.Back(20));
        EXPECT_EQ(r, (TStatRange{19, 11}));
        EXPECT_FALSE(r.Back(20));
        EXPECT_EQ(r, (TStatRange{19, 11}));

        r = {5, 1};
        EXPECT_TRUE(r.Forward(20));
        EXPECT_EQ(r, (TStatRange{4, 0}));
        EXPECT_FALSE(r.Forward(20));
        EXPECT_EQ(r, (TStatRange{4, 0}));

        TStatRange empty;
        EXPECT_FALSE(empty.Back(0));
        EXPECT_FALSE(empty.Forward(0));
    }

} // namespace
