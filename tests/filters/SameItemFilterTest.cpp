/*
 * Checks the filter that compares a bet with a reference bet by named indicators: a K line fails a
 * bet that differs from the reference in at least one of them, a D line a bet that agrees in all.
 * The tests prepare a settings text, look at ok and then read the errors from Test, TestAll or
 * Debug. Fixed tables pin the grammar and hand-counted values, and the last test recomputes the
 * errors from the raw indicator values on random input.
 */
#include "filters/kinds/SameItemFilter.h"

#include "FilterBets.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/LotFunc.h"
#include "filters/shared/IndicatorList.h"

#include <gtest/gtest.h>

using namespace FilterBets;

namespace {

    using SameItemFilter = Prepared<TSameItemFilter>;

} // namespace

TEST(SameItemFilter, ComparesWithTheReferenceCutToTheBetsMatches)
{
    // The reference has 5 wins and the digit sum 20; over matches 1 to 10: 4 wins, sum 15.
    struct Case
    {
        QString bet;
        int keepErrors;
        int deleteErrors;
    };
    // An indicator that agrees is not enough alone: 3333000000#### has the 4 wins of the cut
    // reference but the sum 12 instead of 15, so K counts an error and D none. 33331111110000
    // covers 14 matches and meets the full reference, with 4 wins and the sum 18 against 5 and 20.
    const std::vector<Case> cases = {
        {"31031031031031", 0, 1},
        {"33333111110000", 0, 1},
        {"33331111110000", 1, 0},
        {"3333111000####", 0, 1},
        {"3333111110####", 1, 0},
        {"3333000000####", 1, 0},
    };
    SameItemFilter keep("K|31031031031031:胜场数,积分和");
    SameItemFilter del("D|31031031031031:胜场数,积分和");
    ASSERT_TRUE(keep.ok);
    ASSERT_TRUE(del.ok);
    ASSERT_EQ(keep.f.SameSets.size(), 1u);
    ASSERT_EQ(keep.f.SameSets[0].Items.size(), 2u);
    EXPECT_EQ(keep.f.SameSets[0].Items[1].ItemCode, 21);
    EXPECT_FALSE(keep.f.SameSets[0].Delete);
    EXPECT_TRUE(del.f.SameSets[0].Delete);
    for (const Case& c : cases) {
        EXPECT_EQ(keep.f.Test(bet(c.bet)).Errors, c.keepErrors) << qPrintable(c.bet);
        EXPECT_EQ(del.f.Test(bet(c.bet)).Errors, c.deleteErrors) << qPrintable(c.bet);
        EXPECT_EQ(del.f.Test(bet(c.bet)).Errors, c.deleteErrors) << qPrintable(c.bet);
    }
    // The value shown is the first unequal indicator's, or the last one's.
    EXPECT_EQ(keep.f.Debug(bet("33331111110000"), true).Items[0].Value, QStringLiteral("4"));
    EXPECT_EQ(keep.f.Debug(bet("33333111110000"), true).Items[0].Value, QStringLiteral("20"));
    EXPECT_EQ(keep.f.Debug(bet("33333111110000"), true).Items[0].Verdict, 0);
    // Without the flag a line that holds leaves no item.
    EXPECT_EQ(keep.f.Debug(bet("33333111110000"), false).Items.size(), 0);
}

TEST(SameItemFilter, RefusesBadReferencesAndUnlistedNames)
{
    struct Case
    {
        QString settings;
        bool ok;
    };
    // A reference is 14 single digits: 13 or 15 of them, a letter, a compound pick or a text of 10
    // matches is refused. One bad name refuses the settings even after a good one, and a trailing
    // comma or blank counts as part of the list.
    const std::vector<Case> cases = {
        {"D|31031031031031:胜场数", true},
        {"K|31031031031031:胜场数,积分和,平负场数差", true},
        {"D|3103103103103x:胜场数", false},
        {"D|3103103103103:胜场数", false},
        {"D|310310310310313:胜场数", false},
        {"D|31031031(31)031031:胜场数", false},
        {"D|3103103103:胜场数", false},
        {"D|31031031031031:胜场数,", false},
        {"D|31031031031031:", false},
        // Every indicator with a value of its own, also those the editor does not list.
        {"D|31031031031031:数字AC值", true},
        {"K|31031031031031:胜平连号,胜负连号,平负连号,极号间距,号码散度", true},
        {"D|31031031031031:胜场数,赔率和", false},
        {"D|31031031031031:数字大小特征", false},
        {"D|31031031031031:概率积", false},
        {"D|31031031031031:数字奇偶特征", false},
        {"D|31031031031031:常用过滤", false},
        {"D|31031031031031:胜场数 ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameItemFilter(c.settings).ok, c.ok) << qPrintable(c.settings);
    }
}

TEST(SameItemFilter, StopsAtTheToleranceButTestAllCountsEveryLine)
{
    const QString lines = "D|33333333333333:胜场数\r\nD|33333333333333:积分和\r\nK|00000000000000:负场数";
    const TBetView b = bet("33333333333333");
    SameItemFilter p(lines);
    ASSERT_TRUE(p.ok);
    // All three lines fail: the bet equals the first two references in wins and digit sum, and its
    // 0 losses differ from the 14 of the K line. No tolerance is set, so Test ends at 1.
    EXPECT_EQ(p.f.Test(b).Errors, 1);
    EXPECT_EQ(p.f.TestAll(b).Errors, 3);
    EXPECT_EQ(p.f.Debug(b, false).Errors, 3);
}

// A plan line on an indicator the editor does not list filters by it. 数字AC值 counts the distinct
// differences between the digits of two matches: 4 for 31031031031031 (0, 1, 2, 3), 1 for a bet of
// one digit, 2 for a bet of two.
TEST(SameItemFilter, IndicatorsBeyondTheEditorsListFilter)
{
    SameItemFilter del("D|31031031031031:数字AC值");
    ASSERT_TRUE(del.ok);
    EXPECT_EQ(del.f.SameSets[0].Items[0].ItemCode, 63);
    // The second bet differs from the reference in every match but has the same 4 differences, so
    // it is deleted too. The last two have 2 each: 0 and 2, then 0 and 3.
    for (const auto& [b, errors] : {std::pair{"31031031031031", 1},
                                    std::pair{"03103103103103", 1},
                                    std::pair{"33333333333333", 0},
                                    std::pair{"33333333333331", 0},
                                    std::pair{"30000000000000", 0}}) {
        EXPECT_EQ(del.f.Test(bet(QString::fromLatin1(b))).Errors, errors) << b;
    }
}

TEST(SameItemFilter, AllSingleItemLinesAreAddedOnce)
{
    // The third argument holds the lines already present, and a line equal to one of them is not
    // given again. K lines differ from D lines in their first letter, so the D list holds none of
    // them back.
    const QStringList first = TSameItemFilter::AllItemLines("31031031031031", true, {});
    ASSERT_EQ(first.size(), 23);
    EXPECT_EQ(first.first(), QStringLiteral("D|31031031031031:胜场数"));
    EXPECT_EQ(first.last(), QStringLiteral("D|31031031031031:平负场数差"));
    EXPECT_TRUE(TSameItemFilter::AllItemLines("31031031031031", true, first).isEmpty());
    EXPECT_EQ(TSameItemFilter::AllItemLines("31031031031031", false, first).size(), 23);
    EXPECT_TRUE(TSameItemFilter::AllItemLines("3103103103103", true, {}).isEmpty());
    EXPECT_TRUE(SameItemFilter(first.join("\r\n")).ok);
}

TEST(SameItemFilter, AgreesWithAPlainComparisonOnRandomBetsAndLines)
{
    std::mt19937 rng(29);
    const std::vector<TBetView> bets = randomBets(31, 2000, 2);
    for (int round = 0; round < 15; ++round) {
        QStringList lines;
        struct Plain
        {
            TBinChipD ref;
            std::vector<int> codes;
            bool del;
        };
        std::vector<Plain> plain;
        // The bound is drawn anew before each pass, which gives 1 to 4 lines; the first is
        // certain, as 0 is below the smallest bound.
        for (int i = 0; i < 1 + int(rng() % 4); ++i) {
            const QString ref = randomText(rng, "310");
            Plain l{TAChipFunc::MasksToDigits(TAChipFunc::BetStrToMasks(ref)), {}, rng() % 2 == 0};
            QStringList items;
            for (int j = 0; j < 1 + int(rng() % 3); ++j) {
                const int item = int(rng() % TIndicatorList::Count);
                items.append(TIndicatorList::NameAt(item));
                l.codes.push_back(TIndicatorList::CodeAt(item));
            }
            lines.append((l.del ? "D|" : "K|") + ref + u':' + items.join(u','));
            plain.push_back(l);
        }
        SameItemFilter p(lines.join("\r\n"));
        ASSERT_TRUE(p.ok);
        for (const TBetView& b : bets) {
            int errors = 0;
            for (const Plain& l : plain) {
                bool same = true;
                for (int code : l.codes) {
                    // The reference is cut for each bet, since a bet with skipped matches changes
                    // what the reference's indicators count.
                    same = same && TLotFunc::GetValue(code, TAChipFunc::CopyKeepSkips(l.ref, b.digits)) ==
                                       TLotFunc::GetValue(code, b.digits);
                }
                // A D line fails on equality and a K line on a difference, so both fail exactly
                // when same equals del.
                errors += same == l.del ? 1 : 0;
            }
            ASSERT_EQ(p.f.TestAll(b).Errors, errors) << qPrintable(lines.join(" / ")) << " " << qPrintable(text(b));
            ASSERT_EQ(p.f.Test(b).Errors, std::min(errors, 1));
        }
    }
}
