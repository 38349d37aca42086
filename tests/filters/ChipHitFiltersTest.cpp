/*
 * Checks three filters that count how many matches of a bet hit a chip and compare the count with
 * a range "min~max". Most tests turn setting lines into a prepared filter with preparedKind and
 * read the error count from Test, TestAll or Debug. The others call the batch assistant and the
 * static line builders directly on text, with no preparation. The expected numbers follow from the
 * bet and the five draws written out at the top.
 */
#include <QStringList>

#include "KindTestUtil.h"
#include "filters/kinds/CoolFilter.h"
#include "filters/kinds/RankFilter.h"
#include "filters/kinds/ShotNumFilter.h"

#include <gtest/gtest.h>

namespace {

    // Wins at matches 1 and 2, draws at 3 and 4.
    const QString Bet3311 = QStringLiteral("33110000000000");

    // Draws on which the chip of fourteen 3s has 2, 3, 3, 4 and 9 hits.
    TBatFltSet fiveDraws()
    {
        TBatFltSet set;
        for (const char* draw :
             {"33000000000000", "33300000000000", "00000000000333", "33330000000000", "33333333300000"}) {
            TBinChipF m{};
            TAChipFunc::TextToMasks(QString::fromLatin1(draw), m);
            set.BetMasks.push_back(m);
        }
        // The rate is in ten-thousandths: 10000 asks for a range that covers all five draws.
        set.OverlayRate = 10000;
        return set;
    }

} // namespace

TEST(CoolFilter, ABetOutsideTheRangeOfHitsBreaksTheLineAndTheTestStopsByTheTolerance)
{
    const QString line = QStringLiteral("3333##########:0~1");
    const QStringList fiveLines(5, line);

    auto alone = preparedKind<TCoolFilter>({line});
    // The wins at matches 1 and 2 meet 3s of the chip, so this bet has 2 hits, one above the range
    // 0~1. The next bet has a single hit and stays inside.
    EXPECT_EQ(alone->Test(betOf(Bet3311)).Errors, 1);
    EXPECT_EQ(alone->Test(betOf("30000000000000")).Errors, 0);

    auto strict = preparedKind<TCoolFilter>(fiveLines);
    // Without an "E|" line no broken line is tolerated, so Test ends at the first one while
    // TestAll still counts all five.
    EXPECT_EQ(strict->Test(betOf(Bet3311)).Errors, 1);
    EXPECT_EQ(strict->TestAll(betOf(Bet3311)).Errors, 5);

    QStringList tolerant = fiveLines;
    tolerant.prepend(QStringLiteral("E|0-3"));
    auto f = preparedKind<TCoolFilter>(tolerant);
    // "E|0-3" tolerates three broken lines. The fourth settles the verdict, so Test returns 4 and
    // does not reach the fifth.
    EXPECT_EQ(f->Test(betOf(Bet3311)).Errors, 4);
    EXPECT_EQ(f->TestAll(betOf(Bet3311)).Errors, 5);

    const TDebugResult r = f->Debug(betOf(Bet3311), false);
    EXPECT_EQ(r.Errors, 5);
    ASSERT_EQ(r.Items.size(), 5);
    EXPECT_EQ(r.Items[0].Caption, line);
    EXPECT_EQ(r.Items[0].Value, QStringLiteral("2"));
    EXPECT_EQ(r.Items[0].Verdict, 1);
}

TEST(CoolFilter, CompoundChipsAndLinesThatCannotBeRead)
{
    auto f = preparedKind<TCoolFilter>({QStringLiteral("3(01)#1########0:0~2")});
    // Thirteen items: hits at matches 1, 2, 4 and 13, four of them.
    EXPECT_EQ(f->Test(betOf("31010000000000")).Errors, 1);
    // Two hits, at matches 1 and 2: the 3 at match 4 misses the chip's 1, and the 1 at match 13
    // misses its 0. The upper bound 2 is still inside the range.
    EXPECT_EQ(f->Test(betOf("30030000000011")).Errors, 0);
    EXPECT_EQ(f->Test(betOf("00030000000001")).Errors, 0);
    // In turn: no chip, no range, no "~", and a bound that is no number.
    for (const QString& bad :
         {QStringLiteral(":0~2"), QStringLiteral("3333"), QStringLiteral("3333:0"), QStringLiteral("3333:x~2")}) {
        bool ok = true;
        preparedKind<TCoolFilter>({bad}, &ok);
        EXPECT_FALSE(ok) << qPrintable(bad);
    }
}

TEST(ShotNumFilter, KeepAndDeleteLines)
{
    struct Case
    {
        QString line;
        int errors;
    };
    // The bet has 2 hits in each case. A delete line errs when the hits lie inside its range, a
    // keep line when they lie outside, so 2~4 gives opposite results for "D|" and "K|".
    const std::vector<Case> cases = {
        {"D|3333##########:2~4", 1},
        {"K|3333##########:2~4", 0},
        {"K|3333##########:3~4", 1},
        // "d|" deletes as "D|" does.
        {"d|3333##########:2~4", 1},
        // Without a prefix the whole line is read and keeps.
        {"3333##########:2~4", 0},
        {"3333##########:0~1", 1},
    };
    for (const Case& c : cases) {
        auto f = preparedKind<TShotNumFilter>({c.line});
        EXPECT_EQ(f->Test(betOf(Bet3311)).Errors, c.errors) << qPrintable(c.line);
        EXPECT_EQ(f->Debug(betOf(Bet3311), true).Items.first().Value, QStringLiteral("2")) << qPrintable(c.line);
    }
    bool ok = true;
    preparedKind<TShotNumFilter>({QStringLiteral("K|3333##########")}, &ok);
    EXPECT_FALSE(ok);
}

TEST(ChipHitFilters, TheBatchAssistantCoversTheHitsOfTheDraws)
{
    const TBatFltSet set = fiveDraws();
    QStringList shot = {" K|33333333333333:0~14 ", "no colon", ":0~1"};
    // The return value counts the changed lines. The outer blanks go, the prefix stays, and lines
    // without a colon or without a chip come back as they were.
    EXPECT_EQ(TShotNumFilter().BatchAssist(shot, set), 1);
    EXPECT_EQ(shot, QStringList({"K|33333333333333:2~9", "no colon", ":0~1"}));

    QStringList cool = {"33333333333333:0~0"};
    // The range 0~0 holds none of the draws, yet the result is 2~9: the old range is replaced, not
    // narrowed.
    EXPECT_EQ(TCoolFilter().BatchAssist(cool, set), 1);
    EXPECT_EQ(cool.first(), QStringLiteral("33333333333333:2~9"));

    TBatFltSet most = set;
    // 6000 asks for three of the five draws. From the hits 2, 3, 3, 4 and 9, dropping 2 and then 9
    // leaves 3, 3 and 4.
    most.OverlayRate = 6000;
    QStringList narrower = {"K|33333333333333:0~14"};
    EXPECT_EQ(TShotNumFilter().BatchAssist(narrower, most), 1);
    // The lowest end goes first, then the highest.
    EXPECT_EQ(narrower.first(), QStringLiteral("K|33333333333333:3~4"));
}

TEST(ShotNumFilter, LineBuilders)
{
    EXPECT_EQ(TShotNumFilter::LinesFromBets({"3(01)#1##########", "31031031031031"}, "D|", 0, 3),
              QStringList({"D|3(01)#1##########:0~3", "D|31031031031031:0~3"}));
    // A stored 13-character result becomes a 14-character chip ending in "#".
    EXPECT_EQ(TShotNumFilter::LinesFromDraws({" 3103103103103 "}, "K|", 2, 14), QStringList({"K|3103103103103#:2~14"}));

    // Expected outcomes: a win everywhere. The first chip holds a win at matches 1 and 2, so its
    // score is 2.0: 2.0 - 0.5 and 2.0 + 1.5 round (halves to even) to 2 and 4.
    QStringList lines = {
        "K|3(31)0###########:0~14", "D|33333333333333:0~14", "K|##############:5~5", "no colon", ":0~1"};
    // The two numbers are ten-thousandths, 0.5 below and 1.5 above the score. A score of 14 gives
    // 13.5 and 15.5, which round to 14 and 16, and the upper end is cut to 14. A score of 0 gives
    // -0.5 and 1.5, so 0 and 2, whatever range stood there before.
    EXPECT_EQ(TShotNumFilter::BatchSetRanges(lines, "33333333333333", 5000, 15000), 3);
    EXPECT_EQ(
        lines,
        QStringList({"K|3(31)0###########:2~4", "D|33333333333333:14~14", "K|##############:0~2", "no colon", ":0~1"}));
}

TEST(RankFilter, ChoicesFromABetOddsAndTips)
{
    const QString codes = TRankFilter::CodesFromBet(QStringLiteral("1(01)#33333333333"));
    EXPECT_EQ(codes, QStringLiteral("10333333333333,31111111111111,03000000000000"));
    const QStringList groups = codes.split(u',');
    ASSERT_EQ(groups.size(), 3);
    // "1" ranks 1, 3, 0; "(01)" 0, 1, 3; "#" 3, 1, 0.
    const auto choicesOf = [&](int match) {
        return QString(groups[0][match]) + groups[1][match] + groups[2][match];
    };
    EXPECT_EQ(choicesOf(0), QStringLiteral("130"));
    EXPECT_EQ(choicesOf(1), QStringLiteral("013"));
    EXPECT_EQ(choicesOf(2), QStringLiteral("310"));
    EXPECT_TRUE(TRankFilter::CodesFromBet(QStringLiteral("333")).isEmpty());

    QString odds;
    for (int k = 0; k < 14; ++k) {
        // Each match lists its odds for 3, 1 and 0 in that order, and the lowest odds rank first.
        // At match 2, 1.80 belongs to 0, 3.00 to 1 and 4.00 to 3, so its choices are 0, 1, 3.
        odds += k == 1 ? QStringLiteral("4.00#3.00#1.80#") : QStringLiteral("1.50#3.20#5.00#");
    }
    QString error;
    EXPECT_EQ(TRankFilter::CodesFromOdds(odds, &error), QStringLiteral("30333333333333,11111111111111,03000000000000"));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(TRankFilter::CodesFromOdds(QStringLiteral(" "), &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("对不起，本期赔率数据为空或数据错误，请检查！"));

    error.clear();
    // Match 1 has two tips for 3 and none for 0 or 1, so it ranks 3, 0, 1. The other matches have
    // one tip each for 3 and 1 and rank 1, 3, 0. On equal counts the lower digit goes first.
    EXPECT_EQ(TRankFilter::CodesFromCommends({"33333333333333", "31111111111111"}, &error),
              QStringLiteral("31111111111111,03333333333333,10000000000000"));
    EXPECT_TRUE(TRankFilter::CodesFromCommends({}, &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("对不起，本期媒体数据为空或数据错误，请检查！"));
}

TEST(RankFilter, ALineOfFirstChoicesKeepsOrDeletesTheBetsThatHitThemEnough)
{
    const QString codes = TRankFilter::CodesFromBet(QStringLiteral("1(01)#33333333333"));
    const QString firstOnly = QStringLiteral("YYYYYYYYYYYYYY,nnnnnnnnnnnnnn,nnnnnnnnnnnnnn");
    // The first 14 characters are the first group, one first choice for each match.
    const QString firstChoices = codes.left(14);
    // The first choices except at five matches: 9 hits.
    const QString nine = QStringLiteral("03111") + firstChoices.mid(5);

    auto keep = preparedKind<TRankFilter>({"K|" + codes + ":" + firstOnly + ":10~14"});
    EXPECT_EQ(keep->Test(betOf(firstChoices)).Errors, 0);
    EXPECT_EQ(keep->Test(betOf(nine)).Errors, 1);
    EXPECT_EQ(keep->Debug(betOf(nine), true).Items.first().Value, QStringLiteral("9"));
    auto del = preparedKind<TRankFilter>({"d|" + codes + ":" + firstOnly + ":10~14"});
    EXPECT_EQ(del->Test(betOf(firstChoices)).Errors, 1);
    EXPECT_EQ(del->Test(betOf(nine)).Errors, 0);

    // Codes and flags of different lengths: an empty chip, 0 hits for every bet.
    auto empty = preparedKind<TRankFilter>({"K|" + codes + ":YYY:1~14"});
    EXPECT_EQ(empty->Test(betOf(firstChoices)).Errors, 1);

    // Codes and flags of equal length are not enough: four of each are refused. The other two
    // lines lack the range or have a bound that is no number.
    for (const QString& bad : {QStringLiteral("K|3101:YYYY:0~14"),
                               "K|" + codes + ":" + firstOnly,
                               "K|" + codes + ":" + firstOnly + ":1~x"}) {
        bool ok = true;
        preparedKind<TRankFilter>({bad}, &ok);
        EXPECT_FALSE(ok) << qPrintable(bad);
    }
}
