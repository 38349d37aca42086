// Probabilities from odds and shares of media tips, the bets built from them, and the outcome
// counts of compound bets.

#include "analysis/ShareBet.h"

#include <gtest/gtest.h>

TEST(ShareBetTest, OddsCellsGiveRoundedPercentsAndRefuseWhatIsNoOdds)
{
    const struct
    {
        const char* cell;
        std::optional<int> percent;
    } cases[] = {
        {"1.80", 50},
        {"3.00", 30},
        {" 3.6 ", 25},
        // An empty cell stands for odds 1.2.
        {"", 75},
        // Halves go to the even neighbour: 90 / 4 = 22.5.
        {"4.00", 22},
        {"0.50", 100},
        {"0", std::nullopt},
        {"-2.00", std::nullopt},
        {"x", std::nullopt},
        {"1.5.0", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TShareBet::OddsPercent(QString::fromLatin1(c.cell)), c.percent) << c.cell;
    }
}

TEST(ShareBetTest, TheBetKeepsTheOutcomesAtTheThresholdInFavouriteOrder)
{
    QStringList cells(42);
    cells[0] = QStringLiteral("6.00");
    cells[1] = QStringLiteral("3.60");
    cells[2] = QStringLiteral("1.50");
    TOutcomePercents percents{};
    percents[0] = {15, 25, 60};
    // A match without a home cell counts 1.2 three times: home, draw, away.
    percents[1] = {75, 75, 75};
    const struct
    {
        int position;
        const char* start;
    } cases[] = {{20, "(01)(310)"}, {60, "0(310)"}, {76, "03"}, {0, "(013)(310)"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(TShareBet::BetFromOdds(cells, percents, c.position).startsWith(QLatin1StringView(c.start)))
            << c.position << " " << TShareBet::BetFromOdds(cells, percents, c.position).toStdString();
    }
}

TEST(ShareBetTest, MediaSharesAndCompoundCounts)
{
    TCommendCounters counters{};
    TMediaFunc::CountCommends({QStringLiteral("3"),
                               QStringLiteral("33333333333333"),
                               QStringLiteral("(31)3333333333333"),
                               QStringLiteral("*3333333333333")},
                              counters);
    const TOutcomePercents shares = TShareBet::MediaShares(counters);
    // Match 1: 3 three times, 1 twice, 0 once; the one-item tip counts nothing.
    EXPECT_EQ(shares[0], (std::array<int, 3>{50, 33, 17}));
    EXPECT_EQ(TShareBet::BetFromShares(counters, shares, 30).left(4), QStringLiteral("(31)"));
    EXPECT_EQ(TShareBet::BetFromShares(counters, shares, 51).left(1), QStringLiteral("3"));

    TCompoundCounts counts;
    EXPECT_FALSE(counts.CountLine(QStringLiteral("3333333333333")));
    EXPECT_TRUE(counts.CountLine(QStringLiteral("3333#333333333")));
    EXPECT_TRUE(counts.CountLine(QStringLiteral("*(31)333333333333")));
    EXPECT_TRUE(counts.HasLines());
    EXPECT_EQ(counts.Lines[4], 1);
    EXPECT_EQ(counts.Lines[0], 2);
    // "*" names the match without picking an outcome.
    EXPECT_EQ(counts.Percent(3, 0), 50.0);
    EXPECT_EQ(counts.Percent(1, 1), 50.0);
    EXPECT_EQ(counts.Percent(0, 4), 0.0);
    counts.Clear();
    EXPECT_FALSE(counts.HasLines());
    EXPECT_EQ(counts.Percent(3, 0), 0.0);
}
