// The counts of the N-bet check selection against the plain pair loop, and the selections.

#include "analysis/NeighbourCheck.h"

#include <random>

#include "TestContext.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/PackedLine.h"

#include <gtest/gtest.h>

namespace {

    uint64_t pack(const QString& text)
    {
        TBinChipF m{};
        TAChipFunc::CompactToMasks(text, m);
        return PackedLine::fromMasks(m);
    }

    // Random single bets over the matches of usedMask, outcomes drawn from the first `outcomes`
    // of 3, 1, 0 at the first `narrow` matches (so that neighbours and repeats occur).
    std::vector<uint64_t> randomBets(std::mt19937& rng, int count, const QString& usedMask, int narrow)
    {
        std::vector<uint64_t> bets;
        const char digits[3] = {'3', '1', '0'};
        for (int i = 0; i < count; ++i) {
            QString text;
            for (int k = 0; k < 14; ++k) {
                if (usedMask[k] != u'Y') {
                    text += u'#';
                    continue;
                }
                const int choices = k < narrow ? 2 : 3;
                text += QChar(digits[rng() % choices]);
            }
            bets.push_back(pack(text));
        }
        return bets;
    }

    // Every single bet over the first n matches, the rest "#".
    std::vector<uint64_t> fullSet(int n)
    {
        std::vector<uint64_t> bets;
        int total = 1;
        for (int k = 0; k < n; ++k) {
            total *= 3;
        }
        const char digits[3] = {'3', '1', '0'};
        for (int x = 0; x < total; ++x) {
            QString text;
            int v = x;
            for (int k = 0; k < 14; ++k) {
                if (k < n) {
                    text += QChar(digits[v % 3]);
                    v /= 3;
                } else {
                    text += u'#';
                }
            }
            bets.push_back(pack(text));
        }
        return bets;
    }

    class NeighbourCheckTest : public ::testing::Test
    {
    protected:
        TestContext t;
    };

} // namespace

TEST_F(NeighbourCheckTest, AgreementCountsEqualThePairLoop)
{
    std::mt19937 rng(7);
    const struct
    {
        const char* mask;
        int count;
        int narrow;
        std::vector<int> ks;
    } cases[] = {
        {"YYYYYYYYYYYYYY", 3000, 10, {13}},            // neighbours by look-up
        {"YYYYYYYYYYYYYY", 3000, 10, {13, 12, 11, 7}}, // by the pair loop
        {"YYYYYYYYYnnnnn", 2000, 6, {8, 7}},           // nine matches
        {"YYYYYYYYYYYYYY", 600, 14, {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        std::vector<uint64_t> bets = randomBets(rng, c.count, QString::fromLatin1(c.mask), c.narrow);
        // Repeats count as the pair loop counts them.
        bets.push_back(bets[0]);
        bets.push_back(bets[0]);
        bets.push_back(bets[5]);
        std::vector<int32_t> fast;
        std::vector<int32_t> plain;
        ASSERT_TRUE(TNeighbourCheck::CountAgreements(bets, c.ks, fast, 3));
        TNeighbourCheck::CountAgreementsPlain(bets, c.ks, plain);
        EXPECT_EQ(fast, plain) << c.mask << " " << c.ks.size();
    }
    // Lists that mix match sets go through the pair loop and still agree.
    std::vector<uint64_t> mixed = randomBets(rng, 500, QStringLiteral("YYYYYYYYYYYYYY"), 12);
    const std::vector<uint64_t> nine = randomBets(rng, 500, QStringLiteral("YYYYYYYYYnnnnn"), 6);
    mixed.insert(mixed.end(), nine.begin(), nine.end());
    mixed.push_back(pack(QStringLiteral("(31)3333333333333")));
    const std::vector<int> ks = {13, 9, 8};
    std::vector<int32_t> fast;
    std::vector<int32_t> plain;
    ASSERT_TRUE(TNeighbourCheck::CountAgreements(mixed, ks, fast, 2));
    TNeighbourCheck::CountAgreementsPlain(mixed, ks, plain);
    EXPECT_EQ(fast, plain);
}

TEST_F(NeighbourCheckTest, GroupCountsEqualThePairLoop)
{
    std::mt19937 rng(11);
    std::vector<uint64_t> bets = randomBets(rng, 3000, QStringLiteral("YYYYYYYYYYYYYY"), 11);
    bets.push_back(bets[3]);
    const uint32_t groups[] = {0x1FF, 0x3FFF, 0x2A55, 0x3};
    for (uint32_t g : groups) {
        std::vector<int32_t> fast;
        std::vector<int32_t> plain;
        ASSERT_TRUE(TNeighbourCheck::CountGroupNeighbours(bets, g, fast, 3));
        TNeighbourCheck::CountGroupNeighboursPlain(bets, g, plain);
        EXPECT_EQ(fast, plain) << g;
    }
    // A group reaching matches the bets leave empty: the pair loop.
    std::vector<uint64_t> nine = randomBets(rng, 800, QStringLiteral("YYYYYYYYYnnnnn"), 5);
    std::vector<int32_t> fast;
    std::vector<int32_t> plain;
    ASSERT_TRUE(TNeighbourCheck::CountGroupNeighbours(nine, 0x7FF, fast, 3));
    TNeighbourCheck::CountGroupNeighboursPlain(nine, 0x7FF, plain);
    EXPECT_EQ(fast, plain);
}

TEST_F(NeighbourCheckTest, AFullSetKeepsEveryBetAndAMissingNeighbourRemovesOne)
{
    // A full set over 7 matches: each bet has 2n = 14 direct neighbours.
    const std::vector<uint64_t> full = fullSet(7);
    std::vector<uint8_t> keep;
    ASSERT_TRUE(TNeighbourCheck::SelectFast(full, 14, 14, keep));
    EXPECT_EQ(std::count(keep.begin(), keep.end(), 1), int(full.size()));
    // k = n - 1 counts the same neighbours through the standard check.
    ASSERT_TRUE(TNeighbourCheck::SelectStandard(full, {{6, 14, 14}}, {}, keep));
    EXPECT_EQ(std::count(keep.begin(), keep.end(), 1), int(full.size()));

    // k = 13 with 20..28: a bet with all 28 neighbours stays, one with 19 goes.
    const QString centre = QStringLiteral("33333333333333");
    std::vector<uint64_t> bets = {pack(centre)};
    int added = 0;
    for (int k = 0; k < 14 && added < 19; ++k) {
        for (QChar o : {u'1', u'0'}) {
            if (added < 19) {
                QString n = centre;
                n[k] = o;
                bets.push_back(pack(n));
                ++added;
            }
        }
    }
    ASSERT_TRUE(TNeighbourCheck::SelectStandard(bets, {{13, 20, 28}}, {}, keep));
    EXPECT_EQ(keep[0], 0);
    bets.push_back(pack(QStringLiteral("33333333333330")));
    ASSERT_TRUE(TNeighbourCheck::SelectStandard(bets, {{13, 20, 28}}, {}, keep));
    EXPECT_EQ(keep[0], 1);
    // The tolerance keeps a bet whose failures lie in its range and removes one with fewer.
    bets.pop_back();
    ASSERT_TRUE(TNeighbourCheck::SelectStandard(bets, {{13, 20, 28}}, {true, 1, 1}, keep));
    EXPECT_EQ(keep[0], 1);
    ASSERT_TRUE(TNeighbourCheck::SelectStandard(bets, {{13, 20, 28}}, {true, 2, 3}, keep));
    EXPECT_EQ(keep[0], 0);
}

TEST_F(NeighbourCheckTest, FastAndStandardPagesAgreeOnRandomLists)
{
    std::mt19937 rng(3);
    for (int round = 0; round < 3; ++round) {
        std::vector<uint64_t> bets = randomBets(rng, 4000, QStringLiteral("YYYYYYYYYYYYYY"), 9 + round);
        // Distinct bets: the fast check counts each neighbour once, the standard every list entry.
        std::sort(bets.begin(), bets.end());
        bets.erase(std::unique(bets.begin(), bets.end()), bets.end());
        std::vector<uint8_t> fast;
        std::vector<uint8_t> standard;
        ASSERT_TRUE(TNeighbourCheck::SelectFast(bets, 3, 9, fast));
        ASSERT_TRUE(TNeighbourCheck::SelectStandard(bets, {{13, 3, 9}}, {}, standard));
        EXPECT_EQ(fast, standard);
        EXPECT_GT(std::count(fast.begin(), fast.end(), 1), 0);
    }
}

TEST_F(NeighbourCheckTest, GroupLinesAndTheStatisticsPage)
{
    TGroupCondition c;
    ASSERT_TRUE(TNeighbourCheck::ParseGroupLine(QStringLiteral("yyyyyyyyynnnnn:20~28"), c));
    EXPECT_EQ(c.Matches, 0x1FFu);
    EXPECT_EQ(c.Min, 20);
    EXPECT_EQ(c.Max, 28);
    EXPECT_FALSE(TNeighbourCheck::ParseGroupLine(QStringLiteral("YYYY"), c));

    const std::vector<int32_t> counts = {28, 28, 3, 40};
    const QString page = TNeighbourCheck::StatisticsPage(counts, 20, 28);
    EXPECT_TRUE(page.contains(QStringLiteral("charset=gb2312")));
    EXPECT_TRUE(page.contains(QStringLiteral("<b>28</b></td><td align=\"center\"><font color=\"#FF0000\">2</font>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<font color=\"#FF0000\">50.00%</font>")));
    EXPECT_TRUE(page.contains(QStringLiteral("合计</td><td align=\"center\">3</td>")));
}
