/*
 * Tests the odds calculations of TEuroBet from the text form up to the statistics stored in
 * FL_LossRatio. Odds text is parsed into a table of 14 matches with three odds each; sums,
 * products, ranks, zones and theoretical prizes are worked out from that table, and
 * UpdateOddsStats() writes them for drawn issues. Bets are digits, 3 for a win, 1 for a draw and 0
 * for a loss, with 9 for a match outside the bet. Money and odds are Currency values with four
 * decimals, so rounding and overflow are part of the expected results.
 */
#include "data/EuroBet.h"

#include <QFile>

#include <algorithm>
#include <random>

#include "LotteryDbFixture.h"
#include "data/LotIssue.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/Gbk.h"
#include "engine/base/Progress.h"
#include "engine/model/AChipFunc.h"
#include "support/CurrencyText.h"

#include <gtest/gtest.h>

namespace {

    using TestCurrency::c;

    QString repeat(const QString& s, int n)
    {
        QString r;
        for (int i = 0; i < n; ++i) {
            r += s;
        }
        return r;
    }

    // The same win, draw and loss odds at every match.
    TOddsTable sameOdds(const char* win, const char* draw, const char* loss)
    {
        TOddsTable t{};
        for (TOddsEntry& e : t) {
            // The order is win, draw, loss, so the digits 3, 1 and 0 pick index 0, 1 and 2.
            e.Odds = {c(win), c(draw), c(loss)};
        }
        return t;
    }

    // A digit bet written out, "9" for a match outside the bet.
    TBinChipD digits(const char* text)
    {
        TBinChipD d{};
        // The text needs one character per match, because the loop reads d.size() of them without
        // looking at its length.
        for (size_t k = 0; k < d.size(); ++k) {
            d[k] = uint8_t(text[k] - '0');
        }
        return d;
    }

    // Flags the matches 0 to n - 1; n must not exceed the number of matches.
    TMatchFlags firstMatches(int n)
    {
        TMatchFlags f{};
        for (int k = 0; k < n; ++k) {
            f[size_t(k)] = 1;
        }
        return f;
    }

    // Calls fn for every digit bet over the flagged matches (9 elsewhere), counting like an odometer.
    template <typename Fn> void forEachBet(const TMatchFlags& mask, Fn fn)
    {
        // The digits run 0, 1, 3 and back to 0. Entry 2 just fills the gap, as 2 is not a digit of
        // a bet.
        static constexpr uint8_t Next[4] = {1, 3, 0, 0};
        TBinChipD bet;
        for (size_t k = 0; k < bet.size(); ++k) {
            bet[k] = mask[k] != 0 ? 0 : 9;
        }
        while (true) {
            fn(bet);
            // Counts up from the last match: a digit that wraps to 0 carries to the flagged match
            // before it, any other stops the step. Two matches give 00, 01, 03, 10 and so on up to
            // 33.
            size_t k = bet.size();
            while (k-- > 0) {
                // Unflagged matches hold 9, which would read past the end of Next.
                if (mask[k] == 0) {
                    continue;
                }
                bet[k] = Next[bet[k]];
                if (bet[k] != 0) {
                    break;
                }
            }
            // k-- wraps to the largest value when the loop ends without a break, which means that
            // the last carry found no match left. With no match flagged, fn has then been called
            // once.
            if (k == size_t(-1)) {
                return;
            }
        }
    }

} // namespace

// ---------------------------------------------------------------- odds text

TEST(EuroBet, ParsesTheFirstGroupAndLeavesDashedGroupsWithoutOdds)
{
    TOddsTable t{};
    t[0].Spare = Currency::fromRaw(7);
    // Odds from before the call, so that a dashed group has to be cleared and not just passed
    // over.
    t[5].Odds = {c("9"), c("9"), c("9")};
    TEuroBet::ParseOdds(QStringLiteral("1.5#3.2#6.0#") + repeat(QStringLiteral("-#-#-#"), 13), t);
    // raw() counts ten-thousandths, so 1.5 is 15000.
    EXPECT_EQ(t[0].Odds[0].raw(), 15000);
    EXPECT_EQ(t[0].Odds[1].raw(), 32000);
    EXPECT_EQ(t[0].Odds[2].raw(), 60000);
    EXPECT_EQ(t[0].Spare.raw(), 7); // the parser leaves the spare value alone
    for (size_t k = 1; k < t.size(); ++k) {
        EXPECT_FALSE(t[k].HasOdds()) << k;
        EXPECT_TRUE(t[k].Odds[0].isZero() && t[k].Odds[1].isZero() && t[k].Odds[2].isZero()) << k;
    }
    // Writing back gives two decimals and a closing "#" per value, and a group without odds
    // becomes zeros, not dashes.
    EXPECT_EQ(TEuroBet::OddsText(t), QStringLiteral("1.50#3.20#6.00#") + repeat(QStringLiteral("0.00#0.00#0.00#"), 13));
}

TEST(EuroBet, AGroupWithABadValueHasNoOdds)
{
    struct Case
    {
        const char* text;
        bool firstHasOdds;
        bool secondHasOdds;
    };
    // A bad value costs its own group the odds, while the following group keeps its place. A
    // cut-off last group counts as bad, since its third value is missing.
    const Case cases[] = {
        {"2.10#x#3.00#1.9#3.1#4.2#", false, true},        // the draw is not a number
        {" 2.10 # 3.3 # 3.00 #1.9#3.1#4.2#", true, true}, // blanks around values
        {"#3.3#3.0#1.9#3.1#4.2#", false, true},           // an empty first value
        {"2.1#3.3#3.0#1.9#3.1", true, false},             // the last group is cut short
        {"", false, false},
    };
    for (const Case& cs : cases) {
        // The table starts with odds of 1 everywhere, so a match the parser failed to clear would
        // still show HasOdds().
        TOddsTable t = sameOdds("1", "1", "1");
        TEuroBet::ParseOdds(QString::fromLatin1(cs.text), t);
        EXPECT_EQ(t[0].HasOdds(), cs.firstHasOdds) << cs.text;
        EXPECT_EQ(t[1].HasOdds(), cs.secondHasOdds) << cs.text;
        // All three odds or none.
        EXPECT_TRUE(t[0].HasOdds() || (t[0].Odds[0].isZero() && t[0].Odds[1].isZero() && t[0].Odds[2].isZero()))
            << cs.text;
        // The text ends long before the last match, which has to lose its old odds too.
        EXPECT_FALSE(t[13].HasOdds()) << cs.text;
    }
}

TEST(EuroBet, LoadsBothFormsOfOddsFiles)
{
    TestContext t;
    const QString odds = QStringLiteral("1.50#3.20#6.00#") + repeat(QStringLiteral("0.00#0.00#0.00#"), 13);
    struct Case
    {
        QString content;
        QString expected;
    };
    // The two forms are a single line of odds, with or without a line end, and a sectioned file in
    // which the odds follow a key. In the second form the blanks around the value are dropped and
    // other keys are ignored.
    const Case cases[] = {
        {odds + QStringLiteral("\r\n"), odds},
        {odds, odds},
        {QStringLiteral("[欧洲赔率]\r\n本站= ") + odds + QStringLiteral(" \r\n其他=1#1#1#\r\n"), odds},
        // Two lines without the header: not an odds file.
        {QStringLiteral("赔率\r\n") + odds + QStringLiteral("\r\n"), QString()},
        {QString(), QString()},
    };
    int n = 0;
    for (const Case& cs : cases) {
        const QString file = t.path(QStringLiteral("data/pl/%1.pl").arg(++n));
        writeFile(file, Gbk::encode(cs.content));
        EXPECT_EQ(TEuroBet::LoadOddsFile(file), cs.expected) << n;
    }
    // A missing file gives the same empty text as a file that is not recognised.
    EXPECT_EQ(TEuroBet::LoadOddsFile(t.path(QStringLiteral("data/pl/missing.pl"))), QString());
}

// ---------------------------------------------------------------- favourites, sums, averages

TEST(EuroBet, FavouritesMoveOnlyStrictlyHigherOdds)
{
    // Per match: the odds and the expected first, second and third favourite.
    struct Case
    {
        const char* odds;
        const char* order;
    };
    // The orders fit a sort that starts from 3, 1, 0 and swaps first with second, first with third
    // and second with third, whenever the earlier one has higher odds. 1.5#1.5#1.0 leaves the tie
    // alone, then swaps win and loss, giving 0, 1, 3. A stable sort would give 0, 3, 1, so
    // replacing the method changes stored statistics.
    const Case cases[] = {
        {"2#3#4#", "310"},
        {"4#3#2#", "013"},
        {"1.5#1.5#1.0#", "013"},
        {"-#-#-#", "310"},
        {"3#2#2#", "103"},
        {"2#2#2#", "310"},
    };
    QString text;
    for (const Case& cs : cases) {
        text += QString::fromLatin1(cs.odds);
    }
    QString first;
    QString second;
    QString third;
    TEuroBet::GetFavouritesText(text, first, second, third);
    // The text has fewer groups than there are matches, yet the result covers all 14. The check
    // also stops the test before the loop indexes a short string.
    ASSERT_EQ(first.size(), 14);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString order = QString::fromLatin1(cases[i].order);
        EXPECT_EQ(QString(first[i]) + second[i] + third[i], order) << cases[i].odds;
    }

    TEuroBet::GetFavourites(sameOdds("2", "3", "4"), first, second, third);
    EXPECT_EQ(first, repeat(QStringLiteral("3"), 14));
    EXPECT_EQ(second, repeat(QStringLiteral("1"), 14));
    EXPECT_EQ(third, repeat(QStringLiteral("0"), 14));
}

TEST(EuroBet, SumsAndAveragesOfABet)
{
    const TOddsTable t = sameOdds("2", "3", "4");
    const TBinChipD wins = digits("33333333333333");
    const TMatchFlags seven = firstMatches(7);
    const TMatchFlags none{};

    EXPECT_EQ(TEuroBet::OddsSum(t, wins), c("28"));
    // The three digits in play add 2 + 3 + 4.
    EXPECT_EQ(TEuroBet::OddsSum(t, digits("31099999999999")), c("9")); // 9 adds nothing
    EXPECT_EQ(TEuroBet::OddsSumMasked(t, wins, seven), c("14"));
    TBinChipF draws;
    // In this form the value 2 picks the draw: 14 x 3 = 42.
    draws.fill(2);
    EXPECT_EQ(TEuroBet::OddsSumOfChip(t, draws), c("42"));

    const TBinChipD mixed = digits("31031031031031");
    EXPECT_EQ(TEuroBet::AvgBetOdds(t, mixed, seven).raw(), 28571); // (2+3+4+2+3+4+2) / 7 = 20/7
    // With no match flagged the average is 0 and there is no division by zero; the other averages
    // below follow the same rule.
    EXPECT_EQ(TEuroBet::AvgBetOdds(t, mixed, none), Currency());
    // Within the first seven matches the two bets agree at the first, fourth and seventh, each a
    // win at 2.
    EXPECT_EQ(TEuroBet::AvgOddsWhereEqual(t, mixed, wins, seven), c("2"));
    EXPECT_EQ(TEuroBet::AvgOddsWhereEqual(t, mixed, digits("11111111111111"), none), Currency());
    // The bet has a loss at the third and sixth match, both at 4.
    EXPECT_EQ(TEuroBet::AvgOddsOfOutcome(t, mixed, 0, seven), c("4"));
    EXPECT_EQ(TEuroBet::AvgOddsOfOutcome(t, wins, 0, seven), Currency());
    EXPECT_EQ(TEuroBet::AvgMinOdds(t, seven), c("2"));
    EXPECT_EQ(TEuroBet::AvgMinOdds(t, none), Currency());
    // The lowest odds of the two matches are 1.5 and 2, so the average is 1.75.
    EXPECT_EQ(TEuroBet::AvgMinOddsText(QStringLiteral("1.5#3#6#2.5#3#2#"), firstMatches(2)), c("1.75"));

    // An average that falls on a tie rounds to even: (1.0001 + 1.0000) / 2 = 1.00005 -> 1.0000.
    TOddsTable tie = t;
    tie[0].Odds[0] = c("1.0001");
    tie[1].Odds[0] = c("1");
    EXPECT_EQ(TEuroBet::AvgBetOdds(tie, wins, firstMatches(2)), c("1"));
    tie[0].Odds[0] = c("1.0003");
    // 2.0003 / 2 = 1.00015 lies between 1.0001 and 1.0002, and the even last digit is 2. Together
    // with the case before, this rules out both cutting and always rounding up.
    EXPECT_EQ(TEuroBet::AvgBetOdds(tie, wins, firstMatches(2)), c("1.0002"));
}

TEST(EuroBet, ProductsOfABet)
{
    const TOddsTable t = sameOdds("2", "3", "4");
    // A bet without a single match gives 0, not the 1 an empty product would have.
    EXPECT_EQ(TEuroBet::OddsProduct(t, digits("99999999999999")), Currency());
    EXPECT_EQ(TEuroBet::OddsProduct(t, digits("33333333333333")), c("16384"));
    // 4^14, the largest product these odds allow; the 16384 above is 2^14, the smallest.
    EXPECT_EQ(TEuroBet::OddsProduct(t, digits("00000000000000")), c("268435456"));
    EXPECT_EQ(TEuroBet::OddsProductMasked(t, digits("00000000000000"), firstMatches(3)), c("64"));
    EXPECT_EQ(TEuroBet::OddsProductMasked(t, digits("00000000000000"), TMatchFlags{}), Currency());
    // Each step is rounded: 1.0001 x 1.0001 = 1.00020001 -> 1.0002, and so on.
    TOddsTable small = sameOdds("1.0001", "3", "4");
    EXPECT_EQ(TEuroBet::OddsProductMasked(small, digits("33333333333333"), firstMatches(3)), c("1.0003"));
    // 100^14 leaves the range: the largest value, even if a later factor is below 1.
    TOddsTable big = sameOdds("100", "3", "4");
    big[13].Odds[0] = c("0.01");
    EXPECT_EQ(TEuroBet::OddsProduct(big, digits("33333333333333")), Currency::max());
}

// ---------------------------------------------------------------- product list, ranks and zones

TEST(EuroBet, ProductListOfEvenOddsRanksAndZones)
{
    const TOddsTable t = sameOdds("2", "3", "4");
    // One product for each way to fill 14 matches with three outcomes, equal products repeated, in
    // rising order. Ranks and zones are positions in this list.
    const TArrCurrency list = TEuroBet::BuildProductList(t);
    ASSERT_EQ(list.size(), size_t(TEuroBet::AllProducts));
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_EQ(list.front(), c("16384"));
    EXPECT_EQ(list.back(), c("268435456"));

    // 2^14 once, 2^13 x 3 fourteen times, then 2^15 (one 4) fourteen times.
    struct Case
    {
        Currency product;
        int rank;
    };
    // A product in the list ranks one above the number of smaller ones: 32768 has 1 + 14 below it,
    // so 16. A product not in the list gets just that number, with 1 as the least: 30000 has 15
    // below it and ranks 15.
    const Case cases[] = {
        {c("16384"), 1},
        {c("24576"), 2},
        {c("32768"), 16},
        {c("20000"), 1}, // not in the list: one smaller product
        {c("30000"), 15},
        {c("1"), 1},
        {c("300000000"), TEuroBet::AllProducts},
    };
    for (const Case& cs : cases) {
        EXPECT_EQ(TEuroBet::GetProbRank(list, cs.product), cs.rank) << cs.product.toString().toStdString();
    }

    TZoneBounds bounds;
    TEuroBet::GetZoneBounds(list, bounds);
    EXPECT_EQ(bounds[0], list.front());
    // The bounds are taken at equal steps of a 27th of the list, starting with its first entry.
    EXPECT_EQ(bounds[26], list[26 * (list.size() / 27)]);
    EXPECT_EQ(TEuroBet::GetZoneIndex(bounds, list.front()), 0);
    // The largest product lies above the last of the 27 bounds, so zone numbers run from 0 to 27.
    EXPECT_EQ(TEuroBet::GetZoneIndex(bounds, list.back()), 27);
    // An empty list still gives the lowest rank, 1.
    EXPECT_EQ(TEuroBet::GetProbRank({}, c("5")), 1);
}

TEST(EuroBet, ProductListHoldsEveryBetsProductEvenWhereItOverflows)
{
    // Long shots at 40: eleven of them leave the range. Every branch that overflows must still
    // give its products (the largest value), never leave zeros that sort first.
    TOddsTable t = sameOdds("1.37", "3.55", "40");
    // Two matches differ from the others, so a product depends on which match carries which
    // outcome and a mixed-up match index would show.
    t[3].Odds = {c("2.05"), c("3.1"), c("3.65")};
    t[9].Odds = {c("1.01"), c("11"), c("29")};

    // Over eleven matches the list is exactly the sorted products of every bet.
    const TMatchFlags eleven = firstMatches(11);
    const TArrCurrency part = TEuroBet::BuildProductListMasked(t, eleven);
    TArrCurrency expected;
    // Builds the reference bet by bet. OddsProductMasked rounds after each factor, so the lists
    // are equal just when the faster builder rounds in the same way.
    forEachBet(eleven, [&](const TBinChipD& bet) {
        expected.push_back(TEuroBet::OddsProductMasked(t, bet, eleven));
    });
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(part.size(), size_t(177147));
    EXPECT_TRUE(part == expected);
    // Makes sure that these odds really reach the overflow this test is about.
    EXPECT_GT(std::count(part.begin(), part.end(), Currency::max()), 0);

    // Over all fourteen: sorted, no zero, and any bet's product is in it.
    const TArrCurrency list = TEuroBet::BuildProductList(t);
    ASSERT_EQ(list.size(), size_t(TEuroBet::AllProducts));
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_GT(list.front(), Currency());
    EXPECT_EQ(list.back(), Currency::max());
    // A fixed seed gives the same bets in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        TBinChipD bet;
        for (uint8_t& d : bet) {
            d = std::array<uint8_t, 3>{0, 1, 3}[random() % 3];
        }
        EXPECT_TRUE(std::binary_search(list.begin(), list.end(), TEuroBet::OddsProduct(t, bet))) << i;
    }

    // Rank and zone without sorting agree with the sorted list, for products in it and between.
    TZoneBounds bounds;
    TEuroBet::GetZoneBounds(list, bounds);
    TArrCurrency scratch;
    for (int i = 0; i < 6; ++i) {
        Currency x = list[random() % list.size()];
        // Odd passes move the product up by the smallest step, 0.0001, which usually lands between
        // two entries and tests the other rank rule.
        if (i % 2 == 1) {
            x = x + Currency::fromRaw(1);
        }
        int rank = 0;
        int zone = 0;
        // RankAndZone gets the odds and not the sorted list. scratch is passed on with the
        // contents of the previous pass, so old contents must not change the result.
        TEuroBet::RankAndZone(t, x, scratch, rank, zone);
        EXPECT_EQ(rank, TEuroBet::GetProbRank(list, x)) << i;
        EXPECT_EQ(zone, TEuroBet::GetZoneIndex(bounds, x)) << i;
    }
}

TEST(EuroBet, MaskedProductListCoversOnlyTheMaskedMatches)
{
    TOddsTable t = sameOdds("1.5", "3", "100");
    TMatchFlags mask{};
    // The flagged matches have gaps between them, unlike those of firstMatches(), so skipping is
    // tested as well as stopping early.
    for (size_t k : {1, 4, 5, 8, 10, 11, 12, 13}) {
        mask[k] = 1;
    }
    const TArrCurrency list = TEuroBet::BuildProductListMasked(t, mask);
    TArrCurrency expected;
    forEachBet(mask, [&](const TBinChipD& bet) {
        expected.push_back(TEuroBet::OddsProductMasked(t, bet, mask));
    });
    std::sort(expected.begin(), expected.end());
    // 3^8 bets over the eight flagged matches.
    ASSERT_EQ(list.size(), size_t(6561));
    EXPECT_TRUE(list == expected);
    EXPECT_EQ(std::count(list.begin(), list.end(), Currency::max()), 1); // 100^8 overflows
}

// ---------------------------------------------------------------- probabilities and prizes

TEST(EuroBet, ProbabilitiesFromThePayOutRate)
{
    TOddsTable t = sameOdds("2", "3", "4");
    // With one of its odds at zero the match has no usable set, and all three of its probabilities
    // come out as 0.
    t[2].Odds[1] = Currency();
    TProbTable p{};
    TEuroBet::GetProbabilities(t, p);
    // The rate 1 / (1/2 + 1/3 + 1/4) = 0.923077 is rounded to 0.9231 first.
    EXPECT_DOUBLE_EQ(p[0][0], 9231.0 / 20000);
    EXPECT_DOUBLE_EQ(p[0][1], 9231.0 / 30000);
    EXPECT_DOUBLE_EQ(p[0][2], 9231.0 / 40000);
    EXPECT_EQ(p[2], (std::array<double, 3>{0, 0, 0}));

    const TMatchFlags one = firstMatches(1);
    // This function does not round the rate: 0.5 / (13/12) is 6/13, or about 0.46154, while
    // GetProbabilities gives 0.46155 for the same win.
    EXPECT_DOUBLE_EQ(TEuroBet::NormProbProduct(t, digits("39999999999999"), one), 0.5 / (1.0 / 2 + 1.0 / 3 + 0.25));
    // With no match in play the result is 0, not 1.
    EXPECT_DOUBLE_EQ(TEuroBet::NormProbProduct(t, digits("99999999999999"), one), 0.0);
    // The match without odds is passed over.
    EXPECT_DOUBLE_EQ(TEuroBet::NormProbProduct(t, digits("99399999999999"), firstMatches(3)), 0.0);
    // The third digit belongs to the match without odds and adds no factor; the first two give
    // 6/13 x 3/13.
    EXPECT_DOUBLE_EQ(TEuroBet::NormProbProduct(t, digits("30399999999999"), firstMatches(3)),
                     (0.5 / (13.0 / 12)) * (0.25 / (13.0 / 12)));
}

TEST(EuroBet, TheoreticalBonus)
{
    TProbTable p{};
    for (auto& m : p) {
        // Win, draw and loss in this order: the draw serves the capped case below and the loss the
        // one with probability 0.
        m = {0.5, 0.01, 0.0};
    }
    const TBinChipD twoWins = digits("33999999999999");
    // p = 0.25; pool = round(1000 x 0.5) + 100 = 600; 2 x 600 / (1000 x 0.25) = 4.8.
    EXPECT_EQ(TEuroBet::TheoreticalBonus(twoWins, p, c("0.5"), 1000, 100), 5);
    // Defaults: 2 x 11,200,000 / (25,000,000 x 0.25) = 3.584.
    EXPECT_EQ(TEuroBet::TheoreticalBonus(twoWins, p, Currency(), 0, 0), 4);
    // Negative values count as not given, so the defaults apply and the prize equals the one
    // above.
    EXPECT_EQ(TEuroBet::TheoreticalBonus(twoWins, p, c("-1"), -5, 0), 4);
    // A probability of 0 gives no prize.
    EXPECT_EQ(TEuroBet::TheoreticalBonus(digits("30999999999999"), p, Currency(), 0, 0), 0);
    // A long shot is capped.
    EXPECT_EQ(TEuroBet::TheoreticalBonus(digits("11111111111111"), p, Currency(), 0, 0), 2147483647);
}

TEST(EuroBet, BonusZones)
{
    // Zones are 100,000 wide and include their upper end: 100000 is in zone 1 and 100001 in zone
    // 2. Anything above 5,000,000 falls into zone 51, and so does a prize of 0.
    const std::pair<int, int> cases[] = {
        {0, 51}, {1, 1}, {100000, 1}, {100001, 2}, {5000000, 50}, {5000001, 51}, {6000000, 51}, {2147483647, 51}};
    for (const auto& [prize, zone] : cases) {
        EXPECT_EQ(TEuroBet::GetBonusZone(prize), zone) << prize;
    }
}

// ---------------------------------------------------------------- the database

namespace {

    class EuroBetDbTest : public LotteryDbTest
    {
    protected:
        void addOdds(const QString& issue, int company, const QString& odds)
        {
            exec(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio) VALUES (?, ?, ?)"),
                 {issue, company, odds});
        }

        QVariant column(const QString& name, const QString& issue, int company)
        {
            // A column name cannot be bound as a value, so it goes into the text; the tests pass
            // fixed names. The issue and the source are bound.
            return dmLottery().QueryValue(
                QStringLiteral("SELECT %1 FROM FL_LossRatio WHERE LotIssue = ? AND PubCompany = ?").arg(name),
                {issue, company});
        }

        static QString evenOdds()
        {
            // Written with two decimals so that it can be compared directly with the text read
            // from the table.
            return repeat(QStringLiteral("2.00#3.00#4.00#"), 14);
        }
    };

    // Sets the stop flag once the progress reaches a position, as Cancel would.
    class CancellingProgress : public ProgressSink
    {
    public:
        explicit CancellingProgress(int64_t at)
            : m_at(at)
        {
        }

    protected:
        void doSetPosition(int64_t value, bool) override
        {
            // Acts on the exact position, so a run that steps over it is not stopped. StopFlag()
            // is shared beyond this object and stays set after it is gone.
            if (value == m_at) {
                StopFlag().store(true);
            }
        }

    private:
        int64_t m_at;
    };

} // namespace

TEST_F(EuroBetDbTest, TheIssuesOddsComeFromItsFirstRowBySource)
{
    addIssue(QStringLiteral("2024001"), QString());
    // Source 7 is inserted before source 1, so the checks below show that the row is chosen by
    // source number and not by insertion order.
    addOdds(QStringLiteral("2024001"), 7, QStringLiteral("9#9#9#"));
    addOdds(QStringLiteral("2024001"), 1, evenOdds());
    exec(QStringLiteral("UPDATE FL_LossRatio SET ProbID = 12, ProbZone = 3, BonusExpZone = 40 WHERE PubCompany = 1"));

    EXPECT_EQ(TEuroBet::GetIssueOdds(QStringLiteral("2024001")), evenOdds());
    EXPECT_EQ(TEuroBet::GetIssueProbID(QStringLiteral("2024001")), 12);
    EXPECT_EQ(TEuroBet::GetIssueProbZone(QStringLiteral("2024001")), 3);
    EXPECT_EQ(TEuroBet::GetIssueBonusZone(QStringLiteral("2024001")), 40);
    QString f1;
    QString f2;
    QString f3;
    EXPECT_TRUE(TEuroBet::GetIssueFavourites(QStringLiteral("2024001"), f1, f2, f3));
    EXPECT_EQ(f1, repeat(QStringLiteral("3"), 14));

    // An issue without an odds row gives empty text, false or 0 and no error.
    EXPECT_EQ(TEuroBet::GetIssueOdds(QStringLiteral("2024002")), QString());
    EXPECT_FALSE(TEuroBet::GetIssueFavourites(QStringLiteral("2024002"), f1, f2, f3));
    EXPECT_EQ(TEuroBet::GetIssueProbID(QStringLiteral("2024002")), 0);
}

TEST_F(EuroBetDbTest, TheEngineReadsTheCurrentIssuesOddsThroughTheProvider)
{
    addOdds(QStringLiteral("2024001"), 1, evenOdds());
    addOdds(QStringLiteral("2024002"), 1, repeat(QStringLiteral("0.00#0.00#0.00#"), 14));
    TOddsProvider* provider = OddsProvider();
    ASSERT_NE(provider, nullptr);

    // The provider takes the current issue from this shared state, so it has to be set before the
    // call.
    BetEntry().issue = QStringLiteral("2024001");
    const TIssueOdds odds = provider->CurrentIssueOdds();
    EXPECT_FALSE(odds.Empty);
    EXPECT_EQ(odds.Table[13].Odds[2], c("4"));
    // Odds of zeros only, as an issue made without odds has them, are no odds to sort by.
    EXPECT_TRUE(provider->GetIssueOdds(QStringLiteral("2024002")).Empty);
    EXPECT_TRUE(provider->GetIssueOdds(QStringLiteral("2024003")).Empty);
}

TEST_F(EuroBetDbTest, UpdateFillsTheStatisticsOfDrawnIssuesAtFullPrecision)
{
    // Four kinds of issue: a full result, one of 13 characters, one not drawn and one of 12
    // characters, which is too short to be evaluated.
    addIssue(QStringLiteral("2024001"), QStringLiteral("33333333333333"));
    addIssue(QStringLiteral("2024002"), QStringLiteral("3333333333331"));
    addIssue(QStringLiteral("2024003"), QString());
    addIssue(QStringLiteral("2024004"), QStringLiteral("333333333333"));
    QString uneven = repeat(QStringLiteral("2.37#3.10#2.95#"), 14);
    addOdds(QStringLiteral("2024001"), 1, uneven);
    addOdds(QStringLiteral("2024001"), 2, evenOdds());
    addOdds(QStringLiteral("2024002"), 1, evenOdds());
    addOdds(QStringLiteral("2024003"), 1, evenOdds());
    addOdds(QStringLiteral("2024004"), 1, evenOdds());

    EXPECT_TRUE(TEuroBet::UpdateOddsStats());

    // The system's own row of a full result gets its rank, zone and prize.
    TOddsTable t{};
    // The expected values come from the same public functions, called step by step, so this part
    // checks what is stored and in which column. Their arithmetic is covered by the tests above.
    TEuroBet::ParseOdds(uneven, t);
    const Currency product = TEuroBet::OddsProduct(t, digits("33333333333333"));
    const TArrCurrency list = TEuroBet::BuildProductList(t);
    TZoneBounds bounds;
    TEuroBet::GetZoneBounds(list, bounds);
    TProbTable probs{};
    TEuroBet::GetProbabilities(t, probs);
    const int bonus = TEuroBet::TheoreticalBonus(digits("33333333333333"), probs, Currency(), 0, 0);
    const QString i1 = QStringLiteral("2024001");
    // Despite the column's name this is the sum of the odds that came in, 14 x 2.37 = 33.18.
    EXPECT_DOUBLE_EQ(column(QStringLiteral("LossRatioAvg"), i1, 1).toDouble(), 33.18);
    // The win has the lowest odds at each match, so all 14 results hit the first favourite.
    EXPECT_EQ(column(QStringLiteral("FirstShot"), i1, 1).toInt(), 14);
    EXPECT_EQ(column(QStringLiteral("SecondShot"), i1, 1).toInt(), 0);
    EXPECT_EQ(column(QStringLiteral("ThirdShot"), i1, 1).toInt(), 0);
    // 2.37^14 = 177,xxx.xxxx: more digits than "%g" keeps.
    EXPECT_GT(product.raw(), 1000000000);
    // The stored number is read as a double and brought back to four decimals, so the comparison
    // fails if digits were lost on the way into the table.
    EXPECT_EQ(Currency::fromDouble(column(QStringLiteral("BetMult"), i1, 1).toDouble()), product);
    EXPECT_EQ(column(QStringLiteral("ProbID"), i1, 1).toInt(), TEuroBet::GetProbRank(list, product));
    EXPECT_EQ(column(QStringLiteral("ProbZone"), i1, 1).toInt(), TEuroBet::GetZoneIndex(bounds, product));
    EXPECT_GT(bonus, 0);
    EXPECT_EQ(column(QStringLiteral("BonusExp"), i1, 1).toInt(), bonus);
    EXPECT_EQ(column(QStringLiteral("BonusExpZone"), i1, 1).toInt(), TEuroBet::GetBonusZone(bonus));

    // Another source gets no rank.
    EXPECT_EQ(column(QStringLiteral("LossRatioAvg"), i1, 2).toDouble(), 28.0);
    // Rows of other sources get 1 for rank and zone and 0 for both prize columns, so a 1 here need
    // not be a real rank.
    EXPECT_EQ(column(QStringLiteral("ProbID"), i1, 2).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("ProbZone"), i1, 2).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("BonusExp"), i1, 2).toInt(), 0);
    EXPECT_EQ(column(QStringLiteral("BonusExpZone"), i1, 2).toInt(), 0);

    // A 13-character result counts its 14th match as unknown and gets no rank.
    const QString i2 = QStringLiteral("2024002");
    // Twelve wins at 2 and one draw at 3; the missing match adds nothing to the sum and no factor
    // to the product below.
    EXPECT_EQ(column(QStringLiteral("LossRatioAvg"), i2, 1).toDouble(), 2 * 12 + 3.0);
    EXPECT_EQ(column(QStringLiteral("FirstShot"), i2, 1).toInt(), 12);
    EXPECT_EQ(column(QStringLiteral("SecondShot"), i2, 1).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("ThirdShot"), i2, 1).toInt(), 0);
    EXPECT_EQ(column(QStringLiteral("BetMult"), i2, 1).toDouble(), 4096.0 * 3);
    EXPECT_EQ(column(QStringLiteral("ProbID"), i2, 1).toInt(), 1);

    // Undrawn issues and short results stay empty.
    EXPECT_TRUE(column(QStringLiteral("LossRatioAvg"), QStringLiteral("2024003"), 1).isNull());
    EXPECT_TRUE(column(QStringLiteral("LossRatioAvg"), QStringLiteral("2024004"), 1).isNull());

    // Nothing is missing any more but the short result, which is looked at again and skipped.
    exec(QStringLiteral("DELETE FROM FL_LossRatio WHERE LotIssue = '2024004'"));
    // False means that no row was filled. The undrawn issue still has empty statistics but does
    // not count as work to do.
    EXPECT_FALSE(TEuroBet::UpdateOddsStats());

    // A rebuild recomputes everything.
    exec(QStringLiteral("UPDATE FL_LossRatio SET FirstShot = 99"));
    EXPECT_TRUE(TEuroBet::RebuildOddsStats());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_LossRatio WHERE FirstShot = 99")), 1); // undrawn
}

TEST_F(EuroBetDbTest, CancelLeavesTheRestForTheNextRun)
{
    for (int i = 1; i <= 3; ++i) {
        const QString issue = QStringLiteral("202400%1").arg(i);
        addIssue(issue, QStringLiteral("31031031031031"));
        // Source 2 gets no rank, so these rows need no product list.
        addOdds(issue, 2, evenOdds());
    }
    m_test.ctx().setProgressFactory([] {
        // Stops the run at position 1, after the first of the three rows.
        return std::make_unique<CancellingProgress>(1);
    });
    bool cancelled = false;
    // True although the run was cancelled, because one row was written, and that row is kept.
    EXPECT_TRUE(TEuroBet::UpdateOddsStats(&cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_LossRatio WHERE LossRatioAvg > 0")), 1);

    // The stopping sink and its factory both have to go, or the second run would end at position 1
    // again.
    m_test.ctx().releaseProgress();
    m_test.ctx().setProgressFactory({});
    // The test does not clear the stop flag itself before this call, so a flag left from the
    // cancelled run must not end the new one. The two remaining rows are filled.
    EXPECT_TRUE(TEuroBet::UpdateOddsStats(&cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_LossRatio WHERE LossRatioAvg > 0")), 3);
    // The flag is shared by the process, so it is cleared for whichever test runs next.
    StopFlag().store(false);
}
