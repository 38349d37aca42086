// The prize query.

#include "analysis/ShotQuery.h"

#include "TestContext.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"

#include <gtest/gtest.h>

namespace {

    TBinChipF masks(const QString& text)
    {
        TBinChipF m{};
        TAChipFunc::TextToMasks(text, m);
        return m;
    }

    class ShotQueryTest : public ::testing::Test
    {
    protected:
        TestContext t;
    };

} // namespace

TEST_F(ShotQueryTest, LevelsAndTheirRange)
{
    // Level i stands for 14 - i hits: index 0 is all 14 right, index 2 is 12 and index 14 is 0,
    // which makes 15 levels.
    TArrWinMod levels = TShotQuery::DefaultLevels();
    ASSERT_EQ(levels.size(), 15u);
    EXPECT_EQ(levels[0].Name, QStringLiteral("一等奖"));
    EXPECT_EQ(levels[1].Name, QStringLiteral("二等奖"));
    EXPECT_EQ(levels[2].Name, QStringLiteral("中 12 场"));
    EXPECT_EQ(levels[14].HitsText, QStringLiteral("0"));
    EXPECT_EQ(levels[14].Level, 15);
    // Hits 12 to 14 enable indexes 0 to 2 and leave index 3 (11 hits) off. The last three
    // arguments are the bonuses of the first three levels, so index 1 gets 20.
    TShotQuery::PrepareLevels(levels, 12, 14, 500, 20, 3);
    EXPECT_TRUE(levels[0].Enabled && levels[2].Enabled);
    EXPECT_FALSE(levels[3].Enabled);
    EXPECT_EQ(levels[1].Bonus, 20);
}

TEST_F(ShotQueryTest, CompoundsAreSplitAndSortedByLevelThenSerial)
{
    TChipStream list;
    list.AddBet(QStringLiteral("31031031031031"));
    list.AddBet(QStringLiteral("(31)(10)(03)31031031031")); // 8 singles
    list.AddBet(QStringLiteral("31031031031030"));
    TArrWinMod levels = TShotQuery::DefaultLevels();
    TShotQuery::PrepareLevels(levels, 0, 14, 1000, 100, 10);
    TArrBonus found;
    ASSERT_TRUE(TShotQuery::Run(list, masks(QStringLiteral("31031031031031")), levels, found));
    // Against this result the compound's singles have 14 hits once, 13 three times, 12 three times
    // and 11 once; with the two single bets that makes 1 + 8 + 1 = 10 entries.
    ASSERT_EQ(found.size(), 10u);
    EXPECT_EQ(std::count_if(found.begin(),
                            found.end(),
                            [](const TBonusItem& b) {
                                return b.Serial == 2;
                            }),
              8);
    // The checks by index below need this order: serials 1 and 2 with 14 hits, serial 2 three
    // times with 13, then serial 3 with 13 at index 5.
    TShotQuery::SortFound(found);
    EXPECT_EQ(found[0].Serial, 1);
    EXPECT_EQ(found[1].Serial, 2); // the compound's winning single
    EXPECT_EQ(found[2].Serial, 2);
    EXPECT_EQ(found[2].LevelIndex, 1);
    EXPECT_EQ(found[5].Serial, 3);
    EXPECT_EQ(levels[0].Count, 2);
    EXPECT_EQ(levels[1].Count, 4);
    EXPECT_TRUE(TShotQuery::Message(levels).startsWith(
        QStringLiteral("本次查询结果如下：\r\n\r\n一等奖  2 个，共 2000 元 \r\n")));
    // 2 x 1000 + 4 x 100 + 3 x 10 = 2430; the single with 11 hits is listed but adds no money.
    EXPECT_TRUE(TShotQuery::Message(levels).endsWith(QStringLiteral("奖金合计：2430 元 ")));
    EXPECT_TRUE(TShotQuery::ExportText(found, levels)
                    .startsWith(QStringLiteral("注号,投注结果,中奖等级,中奖金额\r\n1,31031031031031,一等奖,1000\r\n")));
}

TEST_F(ShotQueryTest, StarsHitHashesMissAndMoneyIs64Bit)
{
    TChipStream list;
    // 500 bets at 5000000 come to 2500000000, above 2147483647, the largest signed 32-bit value.
    for (int i = 0; i < 500; ++i) {
        list.AddBet(QStringLiteral("31031031031031"));
    }
    TArrWinMod levels = TShotQuery::DefaultLevels();
    TShotQuery::PrepareLevels(levels, 13, 14, 5000000, 0, 0);
    TArrBonus found;
    // Two "#" leave at most 12 hits.
    ASSERT_TRUE(TShotQuery::Run(list, masks(QStringLiteral("##031031031031")), levels, found));
    EXPECT_TRUE(found.empty());
    // "*" is a hit for every bet.
    ASSERT_TRUE(TShotQuery::Run(list, masks(QStringLiteral("**031031031031")), levels, found));
    EXPECT_EQ(found.size(), 500u);
    EXPECT_TRUE(TShotQuery::Message(levels).endsWith(QStringLiteral("奖金合计：2500000000 元 ")));

    TShotQuery::PrepareLevels(levels, 14, 14, 0, 0, 0);
    // Turning these off leaves no level enabled, and Message then gives the nothing-found text.
    levels[0].Enabled = false;
    levels[1].Enabled = false;
    EXPECT_EQ(TShotQuery::Message(levels), QStringLiteral("本次查询没有找到符合您的查询条件的投注！"));
}

TEST_F(ShotQueryTest, ExportNamesTakeTheFilterExtension)
{
    // Filter 2 takes .csv, filters 1 and 3 take .txt. An extension that already fits is kept in
    // whatever case; another one is not replaced but extended, so a.csv becomes a.csv.txt.
    const struct
    {
        const char* name;
        int filter;
        const char* expected;
    } cases[] = {
        {"a", 1, "a.txt"}, {"a", 2, "a.csv"}, {"a.CSV", 2, "a.CSV"}, {"a.csv", 1, "a.csv.txt"}, {"a", 3, "a.txt"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TShotQuery::WithExtension(QString::fromLatin1(c.name), c.filter), QString::fromLatin1(c.expected));
    }
}
