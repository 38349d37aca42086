/*
 * Runs indicator-range filters on short hand-made bets and compares error counts, debug output and
 * generated lines with values worked out by hand. A condition line names a prefix, an indicator, a
 * mask of Y and n that picks matches, and a low~high range. The usual path is to prepare a filter
 * from such lines, turn bet text into a view and count the lines that err. The batch assistant
 * runs the other way, from past draws to new ranges, and the line builders produce text that can
 * be prepared again. The later tests do the same for a difference between two masks.
 */
#include "filters/kinds/CommGroupFilter.h"

#include "KindTestUtil.h"
#include "engine/model/LotFunc.h"
#include "filters/kinds/CodeDiffFilter.h"
#include "filters/kinds/CodeDisFilter.h"
#include "filters/kinds/CodeSumFilter.h"
#include "filters/kinds/DDSFilter.h"
#include "filters/kinds/FzDiffValFilter.h"
#include "filters/kinds/SeqCodeCountFilter.h"

#include <gtest/gtest.h>

// A keep line errs when the value is outside its range, a delete line when it is inside. With
// range 1~2 over the first three matches, "330..." has 2 wins, so K gives 0 errors and D gives 1;
// "333..." has 3 wins and the results swap.
TEST(CommGroupFilter, KeepAndDeleteLinesBreakOnOppositeSidesOfTheRange)
{
    struct Case
    {
        QString line;
        QString bet;
        int errors;
    };
    const std::vector<Case> cases = {
        {"K|胜场数:YYYnnnnnnnnnnn:1~2", "33000000000000", 0},
        {"K|胜场数:YYYnnnnnnnnnnn:1~2", "33300000000000", 1},
        {"D|胜场数:YYYnnnnnnnnnnn:1~2", "33000000000000", 1},
        {"D|胜场数:YYYnnnnnnnnnnn:1~2", "33300000000000", 0},
        // "d|" deletes like "D|"; a line without a prefix keeps.
        {"d|胜场数:YYYnnnnnnnnnnn:1~2", "33000000000000", 1},
        {"胜场数:YYYnnnnnnnnnnn:1~2", "33300000000000", 1},
        // Matches outside the group do not count, nor do matches outside the bet.
        {"K|胜场数:YYYnnnnnnnnnnn:0~0", "00033333333333", 0},
        {"K|胜场数:YYYnnnnnnnnnnn:2~2", "33#", 0},
        // A short mask: the missing matches are not in the group.
        {"K|负场数:YY:2~2", "00000000000000", 0},
    };
    for (const Case& c : cases) {
        // Each case gets a filter of its own with one line and no tolerance line, so Errors can
        // only be 0 or 1.
        auto f = preparedKind<TCommGroupFilter>({c.line});
        EXPECT_EQ(f->Test(betOf(c.bet)).Errors, c.errors) << qPrintable(c.line) << " " << qPrintable(c.bet);
    }
}

// Checks the factory for kinds 0 to 5. Only kind 5 has a non-zero offset, because its indicators
// are differences and can go below zero.
TEST(CommGroupFilter, EachKindKeepsItsNameIndicatorsAndOffset)
{
    struct Case
    {
        int kind;
        const char* name;
        int offset;
        int indicators;
    };
    const Case cases[] = {
        {0, "分组场次过滤", 0, 6},
        {1, "号码和值过滤", 0, 4},
        {2, "连续场次过滤", 0, 4},
        {3, "断点过滤", 0, 3},
        {4, "号码间隔过滤", 0, 3},
        {5, "胜平负场数差过滤", 14, 3},
    };
    for (const Case& c : cases) {
        auto f = TCommGroupFilter::NewFilter(c.kind);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Name, QString::fromUtf8(c.name));
        EXPECT_EQ(f->GroupKind, c.kind);
        EXPECT_EQ(f->ValueOffset, c.offset);
        EXPECT_TRUE(f->CapAtOne);
        const QStringList items = TCommGroupFilter::Indicators(c.kind);
        EXPECT_EQ(items.size(), c.indicators);
        // Each listed indicator must resolve to a positive code; a misspelt name in a list would
        // show up here.
        for (const QString& item : items) {
            EXPECT_GT(TLotFunc::NameToCode(item), 0) << qPrintable(item);
        }
    }
    // A kind past the end gives a null filter and a negative kind gives an empty list, so callers
    // have to check the result.
    EXPECT_FALSE(TCommGroupFilter::NewFilter(6));
    EXPECT_TRUE(TCommGroupFilter::Indicators(-1).isEmpty());
}

// One unreadable line fails the whole preparation, even beside a good one. The name has to match
// exactly: a space before the colon is enough to refuse the line.
TEST(CommGroupFilter, LinesThatCannotBeReadFailThePreparation)
{
    const QStringList bad = {
        "K|不是指标:YYYnnnnnnnnnnn:1~2",
        "K|胜场数 :YYYnnnnnnnnnnn:1~2",
        "K|:YYYnnnnnnnnnnn:1~2",
        "K|胜场数",
        "K|胜场数:YYYnnnnnnnnnnn",
        "K|胜场数:YYYnnnnnnnnnnn:1",
        "K|胜场数:YYYnnnnnnnnnnn:a~2",
        "K|胜场数:YYYnnnnnnnnnnn:1~",
    };
    for (const QString& line : bad) {
        bool ok = true;
        // The good line comes first, so a failure can only come from the line under test. Starting
        // ok at true shows that the helper really cleared it.
        preparedKind<TCommGroupFilter>({QStringLiteral("K|胜场数:YYYnnnnnnnnnnn:1~2"), line}, &ok);
        EXPECT_FALSE(ok) << qPrintable(line);
    }
    bool ok = true;
    // A tolerance line alone is refused too, since it leaves no condition to test.
    preparedKind<TCommGroupFilter>({QStringLiteral("E|0-1")}, &ok);
    EXPECT_FALSE(ok);
}

// The bet has 5 wins, 5 draws, 4 losses and a digit sum of 5*3 + 5*1 = 20. The three K lines want
// 0 and err, and the D line covers 20 and errs, which makes 4 errors.
TEST(CommGroupFilter, StopsOnceTheBetFailsButTestAllAndDebugCountEveryLine)
{
    const QStringList lines = {"E|0-1",
                               "K|胜场数:YYYYYYYYYYYYYY:0~0",
                               "K|平场数:YYYYYYYYYYYYYY:0~0",
                               "K|负场数:YYYYYYYYYYYYYY:0~0",
                               "D|积分和:YYYYYYYYYYYYYY:0~42"};
    auto f = preparedKind<TCodeSumFilter>(lines);
    const TBetView b = betOf("31031031031031");
    // The tolerance line allows 0 to 1 errors, so Test can stop at the second, when the bet is
    // already lost. TestAll carries on to 4.
    EXPECT_EQ(f->Test(b).Errors, 2);
    EXPECT_EQ(f->TestAll(b).Errors, 4);
    // The two counts must agree although Test and TestAll differ for this bet, so the early stop
    // must not leak into CountErrors.
    EXPECT_EQ(f->CountErrors(b), f->CountAllErrors(b));
    EXPECT_EQ(f->CountRawErrors(b, 1), 4);

    const TDebugResult r = f->Debug(b, false);
    EXPECT_EQ(r.FilterName, QStringLiteral("号码和值过滤"));
    EXPECT_EQ(r.Errors, 4);
    // The tolerance line gets no item, so item 0 is the first condition and item 3 the last. The
    // size is asserted first because the indexing below depends on it.
    ASSERT_EQ(r.Items.size(), 4);
    EXPECT_EQ(r.Items[0].Caption, QStringLiteral("K|胜场数:YYYYYYYYYYYYYY:0~0"));
    EXPECT_EQ(r.Items[0].Value, QStringLiteral("5"));
    EXPECT_EQ(r.Items[3].Caption, QStringLiteral("D|积分和:YYYYYYYYYYYYYY:0~42"));
    EXPECT_EQ(r.Items[3].Value, QStringLiteral("20"));
    EXPECT_EQ(r.Items[3].Verdict, 1);

    // One win, no draws, 13 losses and a sum of 3: only the draws line passes, giving 3 errors.
    // There are still 4 items, so a passing line is listed as well.
    const TBetView kept = betOf("30000000000000");
    const TDebugResult all = f->Debug(kept, true);
    EXPECT_EQ(all.Items.size(), 4);
    EXPECT_EQ(all.Errors, 3);
}

// The draws have 1, 2, 3 and 0 wins in the first three matches, and 0, 0, 0 and 3 draws. Both
// ranges therefore become 0~3, for the delete line as for the keep line; the prefix and mask stay
// as they were.
TEST(CommGroupFilter, TheBatchAssistantRangesCoverTheDraws)
{
    TBatFltSet set;
    for (const char* draw : {"30000000000000", "33000000000000", "33300000000000", "11100000000000"}) {
        TBinChipF m{};
        TAChipFunc::TextToMasks(QString::fromLatin1(draw), m);
        set.BetMasks.push_back(m);
    }
    set.OverlayRate = 10000;
    QStringList lines = {"K|胜场数:YYYnnnnnnnnnnn:0~0", "D|平场数:YYYnnnnnnnnnnn:1~1"};
    TCommGroupFilter f;
    // The lines are rewritten in place, and the result is 2 for the two lines given.
    EXPECT_EQ(f.BatchAssist(lines, set), 2);
    EXPECT_EQ(lines, QStringList({"K|胜场数:YYYnnnnnnnnnnn:0~3", "D|平场数:YYYnnnnnnnnnnn:0~3"}));
    // An unreadable list changes nothing.
    QStringList bad = {"K|胜场数:YYY"};
    EXPECT_EQ(TCommGroupFilter().BatchAssist(bad, set), 0);
    EXPECT_EQ(bad, QStringList({"K|胜场数:YYY"}));
}

// Negative values need the offset to become histogram positions: -3 is counted at 11 and 4 at 18.
// The offset has to be taken off again when the range is written, or the line would read 11~13.
TEST(CommGroupFilter, DifferencesReachTheHistogramThroughTheOffset)
{
    // Wins minus draws over matches 1 to 4: -3 and -2 and -1 twice each, and 4 once.
    TBatFltSet set;
    for (const char* draw : {"11100000000000",
                             "11100000000000",
                             "13110000000000",
                             "13110000000000",
                             "11300000000000",
                             "11300000000000",
                             "33330000000000"}) {
        TBinChipF m{};
        TAChipFunc::TextToMasks(QString::fromLatin1(draw), m);
        set.BetMasks.push_back(m);
    }
    // At this rate a draw may be left out: -3~-1 covers six of the seven, about 0.857, whereas a
    // rate of 10000 would have to cover the 4 too.
    set.OverlayRate = 8500;
    QStringList lines = {"K|胜平场数差:YYYYnnnnnnnnnn:0~0"};
    TCodeDiffFilter f;
    EXPECT_EQ(f.BatchAssist(lines, set), 1);
    // The outlier 4 is dropped; the negative values come back through the offset of 14.
    EXPECT_EQ(lines.first(), QStringLiteral("K|胜平场数差:YYYYnnnnnnnnnn:-3~-1"));

    // The rewritten line must itself be readable, negative bounds included. "1131" gives 1 - 3 =
    // -2, which is inside, and "3333" gives 4, which is outside.
    auto prepared = preparedKind<TCodeDiffFilter>(lines);
    EXPECT_EQ(prepared->Test(betOf("11310000000000")).Errors, 0);
    EXPECT_EQ(prepared->Test(betOf("33330000000000")).Errors, 1);
}

TEST(CommGroupFilter, AllAndLastDrawLines)
{
    const QString mask = QStringLiteral("YYYnnnnnnnnnnn");
    QString error;
    // The upper bound follows the match count passed in, here 14, and not the three matches the
    // mask picks.
    const QStringList all = TCommGroupFilter::AllIndicatorLines(0, QStringLiteral("K|"), mask, 14, &error);
    EXPECT_EQ(all,
              QStringList({"K|胜场数:YYYnnnnnnnnnnn:0~14",
                           "K|平场数:YYYnnnnnnnnnnn:0~14",
                           "K|负场数:YYYnnnnnnnnnnn:0~14",
                           "K|胜平场数:YYYnnnnnnnnnnn:0~14",
                           "K|胜负场数:YYYnnnnnnnnnnn:0~14",
                           "K|平负场数:YYYnnnnnnnnnnn:0~14"}));
    EXPECT_TRUE(error.isEmpty());
    // A difference can be as low as minus the match count, so 9 matches give -9~9. An empty prefix
    // is left out of the line, and a null error pointer is accepted.
    EXPECT_EQ(TCommGroupFilter::AllIndicatorLines(5, QString(), mask, 9, nullptr).first(),
              QStringLiteral("胜平场数差:YYYnnnnnnnnnnn:-9~9"));
    // The bound 315 is the digit 3 at all 14 positions, each weighted by its position: 3 * (1 + 2
    // + ... + 14) = 3 * 105.
    EXPECT_EQ(TCommGroupFilter::AllIndicatorLines(1, QStringLiteral("D|"), mask, 14, nullptr).at(2),
              QStringLiteral("D|号码位积和:YYYnnnnnnnnnnn:0~315"));

    // The first three matches of the draw are 3, 1 and 0: one of each result, and two for each
    // pair of results. Each range is that single value.
    const QStringList last = TCommGroupFilter::LastDrawLines(0, digitsOf("31000000000000"), mask, &error);
    EXPECT_EQ(last,
              QStringList({"D|胜场数:YYYnnnnnnnnnnn:1~1",
                           "D|平场数:YYYnnnnnnnnnnn:1~1",
                           "D|负场数:YYYnnnnnnnnnnn:1~1",
                           "D|胜平场数:YYYnnnnnnnnnnn:2~2",
                           "D|胜负场数:YYYnnnnnnnnnnn:2~2",
                           "D|平负场数:YYYnnnnnnnnnnn:2~2"}));
    // The draw's own lines delete it.
    auto f = preparedKind<TCommGroupFilter>(last);
    // TestAll is needed here because Test may stop before it has counted the six errors.
    EXPECT_EQ(f->TestAll(betOf("31000000000000")).Errors, 6);

    // A mask that picks no match is refused for each kind, whether it is all n or empty. Clearing
    // error before each call proves that this call set the message.
    for (int kind = 0; kind <= 5; ++kind) {
        error.clear();
        EXPECT_TRUE(TCommGroupFilter::AllIndicatorLines(kind, "K|", "nnnnnnnnnnnnnn", 14, &error).isEmpty());
        EXPECT_EQ(error, QStringLiteral("对不起，请至少选择一场以上比赛！"));
        error.clear();
        EXPECT_TRUE(TCommGroupFilter::LastDrawLines(kind, digitsOf("31000000000000"), "", &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

// The value is the indicator over the first mask minus the same indicator over the second, so
// swapping the masks flips its sign.
TEST(FzDiffValFilter, TheDifferenceOfTheTwoGroupsMustLieInTheRange)
{
    // Five wins in matches 1 to 7, one in 8 to 14: a difference of 4.
    const TBetView b = betOf("33333003000000");
    struct Case
    {
        QString line;
        int errors;
    };
    // Besides the wins, this bet has 2 - 6 = -4 losses and digit sums of 15 - 3 = 12, which the
    // last two lines match exactly.
    const std::vector<Case> cases = {
        {"K|胜场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:-2~2", 1},
        {"D|胜场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:-2~2", 0},
        {"K|胜场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:4~4", 0},
        {"K|负场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:-4~-4", 0},
        {"K|积分和:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:12~12", 0},
    };
    for (const Case& c : cases) {
        auto f = preparedKind<TFzDiffValFilter>({c.line});
        EXPECT_EQ(f->Test(b).Errors, c.errors) << qPrintable(c.line);
        // The explained value must be the one the test used, so Debug and ConditionValue have to
        // stay in step.
        EXPECT_EQ(f->Debug(b, true).Items.first().Value, QString::number(f->ConditionValue(0, b)))
            << qPrintable(c.line);
    }
    // Refused in turn: an empty second group, an empty first group, no dash between the masks, an
    // unknown indicator and a range without its upper bound.
    for (const QString& bad : {QStringLiteral("K|胜场数:YYYYYYYnnnnnnn-nnnnnnnnnnnnnn:-2~2"),
                               QStringLiteral("K|胜场数:nnnnnnnnnnnnnn-nnnnnnnYYYYYYY:-2~2"),
                               QStringLiteral("K|胜场数:YYYYYYYnnnnnnnnnnnnnnYYYYYYY:-2~2"),
                               QStringLiteral("K|没有:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:-2~2"),
                               QStringLiteral("K|胜场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:-2")}) {
        bool ok = true;
        preparedKind<TFzDiffValFilter>({bad}, &ok);
        EXPECT_FALSE(ok) << qPrintable(bad);
    }
}

TEST(FzDiffValFilter, BatchAssistantAndLineBuilders)
{
    TBatFltSet set;
    set.OverlayRate = 10000;
    for (const char* draw : {"33333333333333", "00000000000000", "33300000000000"}) {
        TBinChipF m{};
        TAChipFunc::TextToMasks(QString::fromLatin1(draw), m);
        set.BetMasks.push_back(m);
    }
    // Digit sums of matches 1 to 7 less those of 8 to 14: 0, 0 and 9.
    QStringList lines = {"K|积分和:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:0~0"};
    TFzDiffValFilter f;
    EXPECT_EQ(f.BatchAssist(lines, set), 1);
    EXPECT_EQ(lines.first(), QStringLiteral("K|积分和:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:0~9"));

    const QString a = QStringLiteral("YYYYYYYnnnnnnn");
    const QString b = QStringLiteral("nnnnnnnYYYYYYY");
    QString error;
    // The bounds use the match count of 14 for either group, so the digit sum runs to 3 * 14 = 42
    // on both sides although each mask picks only seven matches.
    const QStringList all = TFzDiffValFilter::AllIndicatorLines(QStringLiteral("K|"), a, b, 14, &error);
    ASSERT_EQ(all.size(), 7);
    EXPECT_EQ(all[0], QStringLiteral("K|积分和:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:-42~42"));
    EXPECT_EQ(all[1], QStringLiteral("K|胜场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:-14~14"));

    // Three wins in group A, one in group B.
    const QStringList last = TFzDiffValFilter::LastDrawLines(digitsOf("33310003000000"), a, b, &error);
    // Both builders list the indicators in the same order, so index 1 is the wins line again: 3 -
    // 1 = 2.
    ASSERT_EQ(last.size(), 7);
    EXPECT_EQ(last[1], QStringLiteral("D|胜场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:2~2"));

    // Either group being empty is enough for a refusal, by an all-n mask or by an empty string.
    for (const auto& [ma, mb] : {std::pair{a, QStringLiteral("nnnnnnnnnnnnnn")}, std::pair{QString(), b}}) {
        error.clear();
        EXPECT_TRUE(TFzDiffValFilter::AllIndicatorLines("K|", ma, mb, 14, &error).isEmpty());
        EXPECT_EQ(error, QStringLiteral("对不起，每个分组至少选择一场以上比赛！"));
        error.clear();
        EXPECT_TRUE(TFzDiffValFilter::LastDrawLines(digitsOf("33310003000000"), ma, mb, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}
