/*
 * Checks a filter whose lines, such as G1:胜场数, compare an indicator of the bet with the same
 * indicator of an earlier draw and count an error when both are equal. Preparing a filter reads
 * the draws from the installed source, counting back from the current issue in BetEntry(), so both
 * must be set before a filter is built. Test, TestAll and Debug then work on the prepared
 * conditions. The last test needs none of this, as it only checks how condition lines are
 * generated.
 */
#include "filters/kinds/HisItemFilter.h"

#include "FilterBets.h"
#include "ListDrawSource.h"
#include "TestContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/LotFunc.h"
#include "filters/shared/IndicatorList.h"

#include <gtest/gtest.h>

using namespace FilterBets;

namespace {

    using HisItemFilter = Prepared<THisItemFilter>;

    // Issue 2024010 is the current one; 2024009 before it is not drawn yet.
    class HisItemFilterTest : public ::testing::Test
    {
    protected:
        // Members are initialised in the order of their declaration, so the test context exists
        // before the draw source is installed. Keep t ahead of draws.
        HisItemFilterTest()
            : draws(ListDrawSource::install({
                  {"2024006", "00000000000000"},
                  {"2024007", "31031031031031"},
                  {"2024008", "33333000000000"},
                  {"2024009", ""},
                  {"2024010", ""},
              }))
        {
            // Counting starts just before this issue: G0 is 2024009, G1 is 2024008, G3 is 2024006,
            // and G4 would lie before the first draw.
            BetEntry().issue = "2024010";
        }

        TestContext t;
        ListDrawSource& draws;
    };

} // namespace

TEST_F(HisItemFilterTest, RemovesTheBetsWhoseIndicatorEqualsTheDrawsOverTheBetsMatches)
{
    // G1 is 2024008: five wins over all 14 matches, three over matches 3 to 11.
    HisItemFilter p("G1:胜场数");
    ASSERT_TRUE(p.ok);
    // The code is not the place in the indicator list, where 胜场数 comes first.
    EXPECT_EQ(p.f.Conds[0].ItemCode, 4);
    EXPECT_EQ(TAChipFunc::DigitsToStr(p.f.Conds[0].DrawDigits), QStringLiteral("33333000000000"));
    struct Case
    {
        QString bet;
        int errors;
        QString value;
    };
    // The value shows the bet's number with the draw's in brackets; 4(5) differs, so there is no
    // error. Matches the bet skips are left out of the draw too: in ##33300000#1## the first two
    // take away two of the draw's five wins, which gives 3(3) and an error.
    const std::vector<Case> cases = {
        {"33333111111111", 1, "5(5)"},
        {"33331111111111", 0, "4(5)"},
        {"31313131310000", 1, "5(5)"},
        // Matches 1 to 9: the draw counts 5 wins there as well.
        {"333330000#####", 1, "5(5)"},
        // Matches 3 to 11: the draw counts 3 wins there.
        {"##33300000#1##", 1, "3(3)"},
        {"##33330000#1##", 0, "4(3)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.f.Test(bet(c.bet)).Errors, c.errors) << qPrintable(c.bet);
        // A second time reads the value kept for the bet's set of matches.
        EXPECT_EQ(p.f.Test(bet(c.bet)).Errors, c.errors) << qPrintable(c.bet);
        const TDebugResult r = p.f.Debug(bet(c.bet), true);
        ASSERT_EQ(r.Items.size(), 1);
        EXPECT_EQ(r.Items[0].Value, c.value) << qPrintable(c.bet);
        // With a single condition the verdict of the line and the error count of the bet are the
        // same number.
        EXPECT_EQ(r.Items[0].Verdict, c.errors);
    }
}

TEST_F(HisItemFilterTest, CountsEveryEarlierIssueAndRefusesWhatItCannotCompare)
{
    struct Case
    {
        QString settings;
        bool ok;
        bool warned;
    };
    // The warning belongs to an issue that exists without a result, as with G0. An issue before
    // the first draw, a malformed line or an unsuitable indicator is refused silently; even a
    // trailing blank is enough.
    const std::vector<Case> cases = {
        {"G1:胜场数\r\nG2:积分和\r\nG3:平负场数差", true, false},
        // The issue just before is not drawn yet.
        {"G0:胜场数", false, true},
        {"G4:胜场数", false, false},
        {"G-1:胜场数", false, false},
        {"G:胜场数", false, false},
        {"Gx:胜场数", false, false},
        {"G1胜场数", false, false},
        {"G1:胜场数 ", false, false},
        // Indicators the editor does not list compare as well.
        {"G1:胜平连号\r\nG2:数字AC值\r\nG3:极号间距", true, false},
        // Named by the table, but without a value of their own: always 0, as any draw's.
        {"G1:赔率和", false, false},
        {"G1:数字大小特征", false, false},
        {"G1:常用过滤", false, false},
    };
    for (const Case& c : cases) {
        // Drops the messages of the previous case, so the texts compared below come from this one.
        t.prompter().clear();
        HisItemFilter p(c.settings);
        EXPECT_EQ(p.ok, c.ok) << qPrintable(c.settings);
        EXPECT_EQ(t.prompter().texts(),
                  c.warned ? QStringList(QStringLiteral("对不起，历史开奖结果不完整，请检查！")) : QStringList())
            << qPrintable(c.settings);
    }

    // Without a current issue every issue is earlier: G0 is the last one, not drawn.
    BetEntry().issue.clear();
    t.prompter().clear();
    EXPECT_FALSE(HisItemFilter("G0:胜场数").ok);
    // The count now begins with 2024010 itself, so 2024008 moves from G1 to G2.
    HisItemFilter p("G2:胜场数");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(TAChipFunc::DigitsToStr(p.f.Conds[0].DrawDigits), QStringLiteral("33333000000000"));

    draws.failure = "磁盘坏了";
    t.prompter().clear();
    // The same line was accepted just before, so only the failure of the source makes it fail; its
    // text reaches the user unchanged.
    EXPECT_FALSE(HisItemFilter("G2:胜场数").ok);
    EXPECT_EQ(t.prompter().texts(), QStringList("磁盘坏了"));
}

TEST_F(HisItemFilterTest, StopsAtTheToleranceButTestAllCountsEveryLine)
{
    // 2024007 and 2024008 have 5 wins; 2024006 has 0 breaks like the bet.
    const QString lines = "G1:胜场数\r\nG2:胜场数\r\nG3:断点数";
    // Fourteen wins match neither draw with five, but the bet has no breaks, so only the third
    // line counts.
    const TBetView b = bet("33333333333333");
    HisItemFilter p(lines);
    ASSERT_TRUE(p.ok);
    const TBetView five = bet("33333111111111");
    // Without a tolerance one error decides, so Test stops at the first line. TestAll goes on and
    // counts the second as well.
    EXPECT_EQ(p.f.Test(five).Errors, 1);
    EXPECT_EQ(p.f.TestAll(five).Errors, 2);
    EXPECT_EQ(p.f.TestAll(b).Errors, 1);
    HisItemFilter tolerant("E|1-2\r\n" + lines);
    EXPECT_EQ(tolerant.f.Test(five).Errors, 2);
    // Two errors lie within the tolerance of 1 to 2, so CountErrors reports none for the bet.
    EXPECT_EQ(tolerant.f.CountErrors(five), 0);
}

TEST_F(HisItemFilterTest, AgreesWithAPlainComparisonOnRandomBetsAndLines)
{
    // The fixed seed gives the same lines in every run, so a failure can be repeated.
    std::mt19937 rng(23);
    // Index 0 is the draw of G1, index 1 that of G2 and index 2 that of G3, hence n - 1 below.
    const TBinChipD drawsByIndex[3] = {
        TAChipFunc::MasksToDigits(TAChipFunc::BetStrToMasks(u"33333000000000")),
        TAChipFunc::MasksToDigits(TAChipFunc::BetStrToMasks(u"31031031031031")),
        TAChipFunc::MasksToDigits(TAChipFunc::BetStrToMasks(u"00000000000000")),
    };
    const std::vector<TBetView> bets = randomBets(9, 2000, 2);
    for (int round = 0; round < 10; ++round) {
        QStringList lines;
        std::vector<std::pair<int, int>> plain;
        // The limit is drawn again at each turn, which gives at least one line and at most six. A
        // line may occur twice and then counts twice.
        for (int i = 0; i < 1 + int(rng() % 6); ++i) {
            const int n = 1 + int(rng() % 3);
            const int item = int(rng() % TIndicatorList::Count);
            lines.append(QStringLiteral("G%1:%2").arg(n).arg(TIndicatorList::NameAt(item)));
            plain.push_back({n - 1, TIndicatorList::CodeAt(item)});
        }
        HisItemFilter p(lines.join("\r\n"));
        ASSERT_TRUE(p.ok);
        // The second pass meets values already kept for the sets of matches, after many other bets
        // have been tested in between.
        for (int pass = 0; pass < 2; ++pass) {
            for (const TBetView& b : bets) {
                int errors = 0;
                for (const auto& [draw, code] : plain) {
                    // The draw is cut to the matches the bet plays before both values are
                    // computed, as the filter has to do.
                    const TBinChipD cut = TAChipFunc::CopyKeepSkips(drawsByIndex[draw], b.digits);
                    errors += TLotFunc::GetValue(code, cut) == TLotFunc::GetValue(code, b.digits) ? 1 : 0;
                }
                ASSERT_EQ(p.f.TestAll(b).Errors, errors) << qPrintable(lines.join(" / ")) << " " << qPrintable(text(b));
                // The lines have no tolerance, so Test stops at the first error and reports 1 at
                // most.
                ASSERT_EQ(p.f.Test(b).Errors, std::min(errors, 1));
            }
        }
    }
}

TEST(HisItemRounds, AddsEveryIndicatorPerRoundAndStopsAtTheLastIssue)
{
    const QStringList names = TIndicatorList::Names();
    ASSERT_EQ(names.size(), 23);
    EXPECT_EQ(names.first(), QStringLiteral("胜场数"));
    EXPECT_EQ(names.last(), QStringLiteral("平负场数差"));

    // The arguments are the first round, the number of rounds, the number of earlier issues and
    // the lines already present. Ten rounds of 23 indicators make 230 lines.
    const THisItemFilter::TRounds ten = THisItemFilter::RoundLines(0, 10, 30, {});
    ASSERT_EQ(ten.Lines.size(), 230);
    EXPECT_EQ(ten.Lines.first(), QStringLiteral("G0:胜场数"));
    // Lines are grouped by round, so the second round starts at index 23.
    EXPECT_EQ(ten.Lines[23], QStringLiteral("G1:胜场数"));
    EXPECT_EQ(ten.Lines.last(), QStringLiteral("G9:平负场数差"));
    EXPECT_EQ(ten.LastIndex, 9);

    // Lines already in the list are skipped.
    const THisItemFilter::TRounds again = THisItemFilter::RoundLines(8, 10, 30, ten.Lines);
    // Rounds 8 to 17 are asked for, but 8 and 9 are already in the list, which leaves eight full
    // rounds.
    EXPECT_EQ(again.Lines.size(), 8 * 23);
    EXPECT_EQ(again.Lines.first(), QStringLiteral("G10:胜场数"));
    EXPECT_EQ(again.LastIndex, 17);

    // Five earlier issues: the twenty rounds stop after the fifth.
    const THisItemFilter::TRounds few = THisItemFilter::RoundLines(2, 20, 5, {"G3:积分和"});
    // With five issues the last round is G4, so only rounds 2, 3 and 4 remain: 69 lines, less the
    // one already present.
    EXPECT_EQ(few.Lines.size(), 3 * 23 - 1);
    EXPECT_EQ(few.LastIndex, 4);
    EXPECT_TRUE(THisItemFilter::RoundLines(0, 1, 0, {}).Lines.isEmpty());
    EXPECT_EQ(THisItemFilter::RoundLines(0, 1, 1, {}).Lines.size(), 23);
}
