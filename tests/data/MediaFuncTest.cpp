/*
 * Checks how tips for 14 matches are counted, ranked, split into items and compared with bets and
 * results. The first two tests call TMediaFunc on texts alone; the later ones write rows to
 * FL_MediaCommend through the fixture and let TMediaFunc read them back. These build on their own
 * earlier steps: tips are added between checks, so moving a check changes the value it has to
 * expect.
 */
#include "data/MediaFunc.h"

#include <numeric>

#include "LotteryDbFixture.h"
#include "engine/model/AChipFunc.h"

#include <gtest/gtest.h>

namespace {

    // The length is counted in characters, so the tip has 14 items only if each match takes one
    // character. "(13)(01)" gets 6 more characters and comes to 8 items.
    QString fill(const QString& head, QChar rest)
    {
        return head + QString(14 - head.size(), rest);
    }

    TBinChipF line(const QString& text)
    {
        TBinChipF m = TAChipFunc::ClearMasks();
        TAChipFunc::CompactToMasks(text, m);
        return m;
    }

    // Each value is used as an index as it stands, so it must be a number of hits the flags have a
    // place for.
    THitFlags hitFlags(std::initializer_list<int> values)
    {
        THitFlags f{};
        for (int v : values) {
            f[size_t(v)] = 1;
        }
        return f;
    }

    class MediaFuncTest : public LotteryDbTest
    {
    protected:
        void addTip(const QString& issue, const QString& media, const QString& tip, const QVariant& matchNum = {})
        {
            exec(QStringLiteral(
                     "INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend, MatchNum) VALUES (?, ?, ?, ?)"),
                 {issue, media, tip, matchNum});
        }

        QVariant matchNum(const QString& issue, const QString& media)
        {
            return dmLottery().QueryValue(
                QStringLiteral("SELECT MatchNum FROM FL_MediaCommend WHERE LotIssue = ? AND MediaName = ?"),
                {issue, media});
        }
    };

} // namespace

TEST(MediaFunc, CountsRecommendationsAndRanksThem)
{
    // One match recommended as 3, as 3 or 1, and as anything; the other matches left open.
    const QStringList tips = {fill(QStringLiteral("3"), u'#'),
                              QStringLiteral("(13)") + QString(13, u'#'),
                              QStringLiteral("*,#,#,#,#,#,#,#,#,#,#,#,#,#"),
                              // 13 items: skipped.
                              QStringLiteral("0000000000000"),
                              // "2" counts nothing.
                              fill(QStringLiteral("2"), u'#')};
    TCommendCounters counters{};
    counters[1][5] = 99; // the counters start from zero
    TMediaFunc::CountCommends(tips, counters);
    EXPECT_EQ(counters[3][0], 3);
    EXPECT_EQ(counters[1][0], 2);
    // The 13-item tip recommends 0 for the first match too; if it were not skipped, this would be
    // 2.
    EXPECT_EQ(counters[0][0], 1);
    EXPECT_EQ(counters[2][0], 0);
    // The slot that held 99 before the call is among these, so the loop also shows that old counts
    // are cleared.
    for (size_t j = 1; j < 14; ++j) {
        EXPECT_EQ(counters[0][j] + counters[1][j] + counters[3][j], 0) << j;
    }

    const TCommendCounters before = counters;
    // Each string has one outcome per match and the three are read downwards: the first match,
    // counted 3, 2 and 1 times as 3, 1 and 0, gives '3', '1' and '0'.
    QString first;
    QString second;
    QString third;
    TMediaFunc::GetTopOutcomes(counters, first, second, third);
    EXPECT_EQ(counters, before);
    // Matches no tip mentions rank 0, 1, 3.
    EXPECT_EQ(first, fill(QStringLiteral("3"), u'0'));
    EXPECT_EQ(second, fill(QStringLiteral("1"), u'1'));
    EXPECT_EQ(third, fill(QStringLiteral("0"), u'3'));

    // Ties go to 0 before 1 before 3.
    counters = {};
    counters[3][0] = 2;
    counters[1][0] = 2;
    TMediaFunc::GetTopOutcomes(counters, first, second, third);
    // 3 and 1 have two tips each and 0 has none, so 1 comes first, then 3, then 0.
    EXPECT_EQ(QString(first[0]) + second[0] + third[0], QStringLiteral("130"));
}

TEST(MediaFunc, GridItemsOfATip)
{
    const QStringList items = TMediaFunc::CommendGridItems(QStringLiteral(" 3(13)*#3103103103 "));
    ASSERT_EQ(items.size(), 14);
    EXPECT_EQ(items[0], QStringLiteral(" 3"));
    EXPECT_EQ(items[1], QStringLiteral(" 13"));
    EXPECT_EQ(items[2], QStringLiteral(" *"));
    EXPECT_EQ(items[3], QStringLiteral(" #"));
    // The hits are "(13)", "*" and the three 1s among the last ten digits, which makes 5; "#" hits
    // nothing.
    EXPECT_EQ(TMediaFunc::GetCommendHits(QStringLiteral("3(13)*#3103103103"), QStringLiteral("11111111111111")), 5);
}

TEST_F(MediaFuncTest, RatesOfABetAgainstTheTips)
{
    const QString issue = QStringLiteral("2024001");
    // With a bet of nothing but 3s, the hits of a tip are the number of 3s in it.
    const QString bet = QStringLiteral("33333333333333");
    const TBinChipF betLine = line(bet);

    // Without tips the two rates are -1, which keeps "nothing to measure" apart from a rate of 0,
    // while the average is plain 0.
    EXPECT_EQ(TMediaFunc::GetHitRate(issue, hitFlags({0, 14}), betLine), Currency::fromInt(-1));
    EXPECT_EQ(TMediaFunc::GetAvgHitRate(issue, bet), Currency());
    EXPECT_EQ(TMediaFunc::GetPairDiffRate(issue, hitFlags({0}), betLine), Currency::fromInt(-1));
    QString first;
    QString second;
    QString third = QStringLiteral("x");
    EXPECT_FALSE(TMediaFunc::GetIssueTopOutcomes(issue, first, second, third));
    EXPECT_TRUE(third.isEmpty());

    addTip(issue, QStringLiteral("甲"), fill(QStringLiteral("333333333"), u'1')); // 9 hits
    EXPECT_EQ(TMediaFunc::GetPairDiffRate(issue, hitFlags({0}), betLine), Currency::fromInt(-1));
    addTip(issue, QStringLiteral("乙"), fill(QStringLiteral("3333333"), u'1')); // 7 hits

    // The flags pick differences between two tips. 9 - 7 = 2 is the one pair there is, so flag 2
    // gives 1 and flags 1 and 3 give 0.
    EXPECT_EQ(TMediaFunc::GetPairDiffRate(issue, hitFlags({2}), betLine), Currency::fromInt(1));
    EXPECT_EQ(TMediaFunc::GetPairDiffRate(issue, hitFlags({1, 3}), betLine), Currency());
    EXPECT_EQ(TMediaFunc::GetHitRate(issue, hitFlags({9}), betLine).toString(), QStringLiteral("0.5"));
    EXPECT_EQ(TMediaFunc::GetAvgHitRate(issue, bet), Currency::fromInt(8));

    addTip(issue, QStringLiteral("丙"), fill(QStringLiteral("3"), u'0')); // 1 hit
    // Pairs 9-7, 9-1, 7-1: differences 2, 8, 6.
    EXPECT_EQ(TMediaFunc::GetPairDiffRate(issue, hitFlags({2, 6}), betLine).raw(), 6667);
    // One tip of three has 1 hit. raw() holds four decimals, rounded: 1/3 is 3333, and the average
    // (9 + 7 + 1) / 3 = 5.66667 is 56667.
    EXPECT_EQ(TMediaFunc::GetHitRate(issue, hitFlags({1}), betLine).raw(), 3333);
    EXPECT_EQ(TMediaFunc::GetAvgHitRate(issue, bet).raw(), 56667);

    // Matches 8 and 9 are a three-way tie, which goes to 0.
    EXPECT_TRUE(TMediaFunc::GetIssueTopOutcomes(issue, first, second, third));
    EXPECT_EQ(first, QStringLiteral("33333330011111"));
    EXPECT_EQ(TMediaFunc::GetIssueCommends(issue),
              fill(QStringLiteral("333333333"), u'1') + QStringLiteral("\r\n") + fill(QStringLiteral("3333333"), u'1') +
                  QStringLiteral("\r\n") + fill(QStringLiteral("3"), u'0'));
}

TEST_F(MediaFuncTest, CountsMissingHitsOfDrawnIssuesOnly)
{
    addIssue(QStringLiteral("2024001"), QStringLiteral("33333333333333"));
    addIssue(QStringLiteral("2024002"), QStringLiteral("333333333333"));  // 12 characters: not drawn
    addIssue(QStringLiteral("2024003"), QStringLiteral("3333333333333")); // 13 characters: drawn
    const QString quoted = QStringLiteral("O'Brien's \"tips\"");
    addTip(QStringLiteral("2024001"), quoted, fill(QStringLiteral("33333"), u'0'));
    // The stored 9 is not the real count, which is 1. It shows whether a call keeps a count or
    // works it out afresh.
    addTip(QStringLiteral("2024001"), QStringLiteral("体彩报"), fill(QStringLiteral("3"), u'1'), 9);
    addTip(QStringLiteral("2024002"), quoted, fill(QStringLiteral("33333"), u'0'));
    addTip(QStringLiteral("2024003"), quoted, fill(QStringLiteral("(13)(01)"), u'0'));

    // Two tips get their count here, so the 1 returned is not the number of tips.
    EXPECT_EQ(TMediaFunc::CountMissingHits(), 1);
    EXPECT_EQ(matchNum(QStringLiteral("2024001"), quoted).toInt(), 5);
    EXPECT_EQ(matchNum(QStringLiteral("2024001"), QStringLiteral("体彩报")).toInt(), 9); // counted before
    EXPECT_TRUE(matchNum(QStringLiteral("2024002"), quoted).isNull());
    EXPECT_EQ(matchNum(QStringLiteral("2024003"), quoted).toInt(), 1);

    // This was the last tip without a count, so the next call finds nothing to do and returns 0.
    dmLottery().ExecSQL(QStringLiteral("DELETE FROM FL_MediaCommend WHERE LotIssue = '2024002'"));
    EXPECT_EQ(TMediaFunc::CountMissingHits(), 0);

    EXPECT_EQ(TMediaFunc::RecountAllHits(), 1);
    EXPECT_EQ(matchNum(QStringLiteral("2024001"), QStringLiteral("体彩报")).toInt(), 1);

    // The quoted name has two tips but is listed once, and the list ends with a line break, unlike
    // the tips from GetIssueCommends.
    EXPECT_EQ(TMediaFunc::GetMediaNames(), quoted + QStringLiteral("\r\n体彩报\r\n"));
}

TEST_F(MediaFuncTest, HistoriesCompareTwoMediaOverTheLatestIssues)
{
    const QString a = QStringLiteral("甲");
    const QString b = QStringLiteral("乙");
    // 55 drawn issues in which A got 9 right and B 7; B has no tip in the first one.
    const QString result = QStringLiteral("33333333333333");
    for (int i = 1; i <= 55; ++i) {
        const QString issue = QStringLiteral("2024%1").arg(i, 3, 10, QLatin1Char('0'));
        addIssue(issue, result);
        addTip(issue, a, fill(QStringLiteral("333333333"), u'1'), 9);
        if (i > 1) {
            addTip(issue, b, fill(QStringLiteral("3333333"), u'1'), 7);
        }
    }
    addTip(QStringLiteral("2024056"), a, result); // not counted yet, no result
    addTip(QStringLiteral("2024056"), b, result);

    // Zeros leave the range open. Differences from -14 to 14 need 29 cells, so 9 - 7 = 2 lands in
    // cell 16. Of the 54 issues with both counts the latest 50 are taken.
    std::vector<int> cells = TMediaFunc::GetMatchNumDiffHistory(a, b, 0, 0);
    ASSERT_EQ(cells.size(), size_t(29));
    EXPECT_EQ(cells[2 + 14], 50);
    EXPECT_EQ(std::accumulate(cells.begin(), cells.end(), 0), 50);
    // Within a range, and the other way round.
    cells = TMediaFunc::GetMatchNumDiffHistory(b, a, 2024010, 2024019);
    // Issues 10 to 19, both ends included; 7 - 9 = -2 lands in cell 12.
    EXPECT_EQ(cells[-2 + 14], 10);
    EXPECT_EQ(std::accumulate(cells.begin(), cells.end(), 0), 10);

    // The 50 latest issues with both tips include the undrawn one, which is passed over.
    TMatchFlags firstSeven{};
    // Both tips are right in the first seven matches, so their difference over these is 0.
    std::fill(firstSeven.begin(), firstSeven.begin() + 7, 1);
    cells = TMediaFunc::GetHitDiffHistory(a, b, 0, 0, firstSeven);
    EXPECT_EQ(cells[0 + 14], 49);
    cells = TMediaFunc::GetHitDiffHistory(a, b, 0, 0, CurLotDef::AllMatchFlags);
    EXPECT_EQ(cells[2 + 14], 49);

    // Matches hit by the result and both tips: 7, or 5 with the match mask of the main window.
    std::vector<int> same = TMediaFunc::GetSameHitHistory(a, b, 0, 2024055, 0, u"YYYYYYYYYYYYYY");
    // Cells 0 to 14 hold the numbers of shared hits. Ending at 2024055 leaves out the undrawn
    // issue, so 50 are counted rather than 49.
    ASSERT_EQ(same.size(), size_t(15));
    EXPECT_EQ(same[7], 50);
    same = TMediaFunc::GetSameHitHistory(a, b, 2024050, 0, 0, u"YYYYYnnnnnnnnn");
    EXPECT_EQ(same[5], 6);
    EXPECT_EQ(std::accumulate(same.begin(), same.end(), 0), 6);
}
