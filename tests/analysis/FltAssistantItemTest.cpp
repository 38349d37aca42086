/*
 * Exercises the assistant's text helpers as plain static calls, then its issue query against a
 * database that the fixture fills. The text cases cover proposed ranges, captions and the
 * splitting of media parameters. Output strings and the row list are reused from call to call, so
 * a call has to replace what the one before left in them.
 */
#include "analysis/FltAssistantItem.h"

#include "support/CurrencyText.h"
#include "support/LotteryDbFixture.h"

#include <gtest/gtest.h>

namespace {

    using TestCurrency::c;

} // namespace

TEST(FltAssistantItem, TheAnswerIsTheRangeInShortestFormOrNothing)
{
    EXPECT_EQ(TFltAssistantItem::RangeText(c("3"), c("8")), QStringLiteral("3~8"));
    EXPECT_EQ(TFltAssistantItem::RangeText(c("7.8"), c("11.2")), QStringLiteral("7.8~11.2"));
    EXPECT_EQ(TFltAssistantItem::RangeText(c("-6"), c("-6")), QStringLiteral("-6~-6"));
    // The starting values of a range that no issue filled.
    EXPECT_EQ(TFltAssistantItem::RangeText(c("99999"), c("-99999")), QString());
}

TEST(FltAssistantItem, CaptionsNameTheItemOrTheSelectedMatches)
{
    EXPECT_EQ(TFltAssistantItem::ItemText(QStringLiteral("常用过滤"), QStringLiteral("胜场数")),
              QStringLiteral("常用过滤(胜场数)"));
    // The first argument picks the form. With 501 the match count 8 is ignored and the text equals
    // that of ItemText; with 632 and 855 the item name is dropped and the count is put before 场,
    // so 8 gives 8场.
    EXPECT_EQ(TFltAssistantItem::Caption(501, QStringLiteral("常用过滤"), QStringLiteral("胜场数"), 8),
              QStringLiteral("常用过滤(胜场数)"));
    EXPECT_EQ(TFltAssistantItem::Caption(632, QStringLiteral("平均命中过滤"), QStringLiteral("3333"), 8),
              QStringLiteral("平均命中过滤8场(历史开奖-当前媒体)"));
    EXPECT_EQ(TFltAssistantItem::Caption(855, QStringLiteral("历史媒体平均命中统计"), QString(), 14),
              QStringLiteral("历史媒体平均命中统计14场(历史开奖-历史媒体)"));
}

TEST(FltAssistantItem, MediaParametersSplitAtTheFirstBar)
{
    QString a;
    QString b;
    TFltAssistantItem::SplitMediaPair(QStringLiteral("彩民周刊|足彩310|x"), a, b);
    EXPECT_EQ(a, QStringLiteral("彩民周刊"));
    EXPECT_EQ(b, QStringLiteral("足彩310|x"));
    TFltAssistantItem::SplitMediaPair(QStringLiteral("A|") + QString(600, u'b'), a, b);
    EXPECT_EQ(b.size(), 500);
    // Without a bar the whole text is the first part. b still holds 500 characters from the call
    // before, so the empty b below shows that it is cleared.
    TFltAssistantItem::SplitMediaPair(QStringLiteral("A"), a, b);
    EXPECT_EQ(a, QStringLiteral("A"));
    EXPECT_EQ(b, QString());

    struct Case
    {
        const char* param;
        int kind;
    };
    for (const Case& k : {Case{"TC|A|B", 1}, Case{"dc|A|B", 2}, Case{"TD|A|B", 0}, Case{"", 0}}) {
        EXPECT_EQ(TFltAssistantItem::PairKind(QString::fromLatin1(k.param)), k.kind) << k.param;
    }
    TFltAssistantItem::SplitPairParam(QStringLiteral("TC|体坛|足彩"), a, b);
    EXPECT_EQ(a, QStringLiteral("体坛"));
    EXPECT_EQ(b, QStringLiteral("足彩"));
}

class FltAssistantItemDbTest : public LotteryDbTest
{
};

TEST_F(FltAssistantItemDbTest, DrawnIssuesOfTheRangeNewestFirst)
{
    addIssue(QStringLiteral("2024001"), QStringLiteral("31031031031031"));
    addIssue(QStringLiteral("2024002"), QStringLiteral("33333333333333"));
    addIssue(QStringLiteral("2024003"), QStringLiteral(""));
    addIssue(QStringLiteral("2024004"), QStringLiteral("00000000000000"));
    addIssue(QStringLiteral("2024005"), QStringLiteral("11111111111111"));
    exec(QStringLiteral("UPDATE FL_Issue SET Bonus1 = 123456 WHERE LotIssue = '2024004'"));
    TAssistantIssues rows;
    ASSERT_TRUE(TFltAssistantItem::DrawnIssues(QStringLiteral("2024002"), QStringLiteral("2024004"), rows, nullptr));
    // Both ends of the range belong to it. Of 2024002 to 2024004 the middle issue has an empty
    // result and drops out, which leaves two rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].issue, QStringLiteral("2024004"));
    EXPECT_EQ(rows[0].result, QStringLiteral("00000000000000"));
    EXPECT_EQ(rows[0].bonus1, 123456);
    EXPECT_EQ(rows[1].issue, QStringLiteral("2024002"));
    // A range given newest first holds nothing, as the list has always been read.
    ASSERT_TRUE(TFltAssistantItem::DrawnIssues(QStringLiteral("2024004"), QStringLiteral("2024002"), rows, nullptr));
    // rows held two entries before this call, so the list is emptied even when nothing matches,
    // and the call still reports success.
    EXPECT_TRUE(rows.empty());
}
