/*
 * Checks the filter that averages a bet's hits over a list of chips and fails the bet when the
 * average lies outside a range. The settings carry the range on the first line and one chip on
 * each further line that is not blank. Average gives the value with four decimals, and Test and
 * Debug judge it against AvgMin and AvgMax. The rounding of ties is pinned by fixed cases, and a
 * plain sum over random chips confirms the rest.
 */
#include "filters/kinds/ShotAvgFilter.h"

#include "FilterBets.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/LotFunc.h"

#include <gtest/gtest.h>

using namespace FilterBets;

namespace {

    using ShotAvgFilter = Prepared<TShotAvgFilter>;

    // ShotChips on which the bet of 3s has 8, 9 and 13 hits.
    const QString ShotChips =
        "33333333000000\r\n(31)(31)(31)(31)(31)(31)(31)(31)(31)1(01)1#0\r\n3,3,3,3,3,3,3,3,3,3,3,3,3,1";

    // n chips of which the first `hits` have one hit on the bet of 3s.
    QString oneHitChips(int n, int hits)
    {
        // A "#" gives no hit, so a chip counts through its first match alone: 1 for a 3 and 0 for
        // a 0. The average is then hits / n.
        QStringList lines;
        for (int i = 0; i < n; ++i) {
            lines.append(i < hits ? "3#############" : "0#############");
        }
        return lines.join("\r\n");
    }

} // namespace

TEST(ShotAvgFilter, TheAverageOfTheHitsMustLieInTheBoundsBothIncluded)
{
    struct Case
    {
        QString settings;
        int errors;
    };
    // ShotChips give (8 + 9 + 13) / 3 = 10, so 10~10 passes and a bound one ten-thousandth away
    // fails. A tie in the fifth decimal goes to the even digit: 0.03125 falls to 0.0312 and
    // 0.09375 rises to 0.0938.
    const std::vector<Case> cases = {
        {"7.8~11.2\r\n" + ShotChips, 0},
        {"10.5~11.2\r\n" + ShotChips, 1},
        {"10~10\r\n" + ShotChips, 0},
        {"10.0001~11\r\n" + ShotChips, 1},
        {"9~9.9999\r\n" + ShotChips, 1},
        // 1 hit over 32 chips is 0.03125, taken as 0.0312; 3 hits are 0.09375, taken as 0.0938.
        {"0~0.0312\r\n" + oneHitChips(32, 1), 0},
        {"0.0313~1\r\n" + oneHitChips(32, 1), 1},
        {"0~0.0937\r\n" + oneHitChips(32, 3), 1},
        {"0.0938~1\r\n" + oneHitChips(32, 3), 0},
    };
    for (const Case& c : cases) {
        ShotAvgFilter p(c.settings);
        ASSERT_TRUE(p.ok) << qPrintable(c.settings.left(20));
        EXPECT_EQ(p.f.Test(bet(Threes)).Errors, c.errors) << qPrintable(c.settings.left(20));
        EXPECT_EQ(p.f.Debug(bet(Threes), false).Errors, c.errors);
    }

    ShotAvgFilter p("7.8~11.2\r\n" + ShotChips);
    ASSERT_EQ(p.f.Chips.size(), 3u);
    // The raw value counts ten-thousandths, so 7.8 is 78000. The caption shows the bounds with two
    // decimals, the value has four.
    EXPECT_EQ(p.f.AvgMin.raw(), 78000);
    EXPECT_EQ(p.f.AvgMax.raw(), 112000);
    EXPECT_EQ(p.f.Average(bet(Threes)).raw(), 100000);
    const TDebugResult r = p.f.Debug(bet(Threes), true);
    ASSERT_EQ(r.Items.size(), 1);
    EXPECT_EQ(r.Items[0].Caption, QStringLiteral("7.80-11.20"));
    EXPECT_EQ(r.Items[0].Value, QStringLiteral("10.0000"));
    EXPECT_EQ(r.Items[0].Verdict, 0);
    EXPECT_TRUE(p.f.Debug(bet(Threes), false).Items.isEmpty());
}

TEST(ShotAvgFilter, RefusesAMissingRangeBoundsThatAreNoNumbersAndNoChips)
{
    struct Case
    {
        QString settings;
        bool ok;
    };
    // The range needs "~" between two numbers with a decimal point, and neither bound may be left
    // out.
    const std::vector<Case> cases = {
        {"7.8~11.2\r\n33333333333333", true},
        {"7.8~11.2\r\n\r\n33333333333333\r\n", true},
        // Only the range: the average would be taken over no chip.
        {"7.8~11.2", false},
        {"7.8~11.2\r\n \r\n", false},
        {"33333333333333\r\n33333333333333", false},
        {"7.8-11.2\r\n33333333333333", false},
        {"7,8~11.2\r\n33333333333333", false},
        {"~11.2\r\n33333333333333", false},
        {"7.8~\r\n33333333333333", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShotAvgFilter(c.settings).ok, c.ok) << qPrintable(c.settings);
    }
    // Blank lines are no chips.
    EXPECT_EQ(ShotAvgFilter("7.8~11.2\r\n\r\n33333333333333\r\n").f.Chips.size(), 1u);
}

TEST(ShotAvgFilter, AgreesWithAPlainAverageOnRandomBetsAndChips)
{
    std::mt19937 rng(83);
    const std::vector<TBetView> bets = randomBets(89, 2000, 2);
    static const char* const Items[] = {"3", "1", "0", "(31)", "(30)", "(10)", "(310)", "#"};
    for (int round = 0; round < 20; ++round) {
        QStringList chips;
        TArrBinChipF masks;
        // A new bound is drawn before each pass, so there are 1 to 12 chips and the division below
        // has no zero divisor.
        for (int i = 0; i < 1 + int(rng() % 12); ++i) {
            QString chip;
            for (int k = 0; k < 14; ++k) {
                chip += QString::fromLatin1(Items[rng() % 8]);
            }
            chips.append(chip);
            masks.push_back(TBinChipF{});
            TAChipFuncBase::TextToMasks(QStringView(chip), masks.back());
        }
        // The bounds are raw values: lo reaches 9.9999, and hi lies up to 3.9999 above it, so the
        // range is not reversed.
        const int lo = int(rng() % 100000);
        const int hi = lo + int(rng() % 40000);
        const Currency min = Currency::fromRaw(lo);
        const Currency max = Currency::fromRaw(hi);
        ShotAvgFilter p(min.toString() + u'~' + max.toString() + "\r\n" + chips.join("\r\n"));
        ASSERT_TRUE(p.ok);
        for (const TBetView& b : bets) {
            int sum = 0;
            for (const TBinChipF& m : masks) {
                sum += TLotFunc::Hits(b.masks, m);
            }
            // The division must round as the filter does; the sum is kept whole until then, so
            // rounding happens once.
            const Currency avg = Currency::fromInt(sum) / int64_t(masks.size());
            // Both comparisons are strict, which lets an average equal to a bound pass.
            ASSERT_EQ(p.f.Test(b).Errors, avg < min || avg > max ? 1 : 0) << qPrintable(text(b));
            ASSERT_EQ(p.f.Average(b), avg);
        }
    }
}
