// What the batch-assistant settings read and hand on.

#include "filters/shared/BatFltSetData.h"

#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "support/LotteryDbFixture.h"

#include <gtest/gtest.h>

TEST(BatFltSetData, TheRecordOfTheDialogsAnswer)
{
    // The rate is the percentage in hundredths, so 90 becomes 90 * 100 = 9000; 1 and 100 cover the
    // two ends.
    for (const auto& [percent, rate] : {std::pair{90, 9000}, {100, 10000}, {1, 100}}) {
        EXPECT_EQ(TBatFltSetData::OverlayRateOf(percent), rate);
    }
    // The second bet ends in '#', so the masks must carry an unset position as well as played
    // ones.
    const QStringList bets = {"31031031031031", "3333333333333#"};
    // The issues come out lower first whichever way the lists were set.
    const TBatFltSet set = TBatFltSetData::Make(bets, true, 90, QStringLiteral(" 2024030 "), QStringLiteral("2024001"));
    // The later issue is passed first and padded with blanks, so these two checks cover both the
    // swap and the trimming.
    EXPECT_EQ(set.IssueFrom, QStringLiteral("2024001"));
    EXPECT_EQ(set.IssueTo, QStringLiteral("2024030"));
    EXPECT_EQ(set.OverlayRate, 9000);
    EXPECT_TRUE(set.DeleteSuper);
    EXPECT_EQ(set.Bets, bets);
    // A hard assertion, because the lines below index the masks and would read past the end of a
    // shorter list.
    ASSERT_EQ(set.BetMasks.size(), 2u);
    // Turning each mask set back into compact text shows that nothing was lost and that the masks
    // keep the order of the bets.
    EXPECT_EQ(TAChipFunc::MasksToCompact(set.BetMasks[0]), bets[0]);
    EXPECT_EQ(TAChipFunc::MasksToCompact(set.BetMasks[1]), bets[1]);
}

TEST(BatFltSetData, TheDefaultRangeEndsAtTheCurrentIssue)
{
    // Newest first, so an older issue has the larger index and start is never below end in the
    // cases here.
    const QStringList issues = {"2024010", "2024009", "2024008", "2024007", "2024006"};
    struct Case
    {
        const char* current;
        int defaultIssues;
        int start;
        int end;
    };
    // Both ends count: 2024009 sits at index 1, so three issues cover indexes 1 to 3. With 30
    // issues from index 2 the start stops at the last index, 4.
    const Case cases[] = {
        {"2024009", 3, 3, 1},
        // Not listed: from the newest.
        {"2025001", 2, 1, 0},
        // Further down than the list goes: the oldest.
        {"2024008", 30, 4, 2},
        {"2024010", 1, 0, 0},
    };
    for (const Case& c : cases) {
        int start = 0;
        int end = 0;
        TBatFltSetData::DefaultRange(issues, QString::fromLatin1(c.current), c.defaultIssues, start, end);
        EXPECT_EQ(start, c.start) << c.current;
        EXPECT_EQ(end, c.end) << c.current;
    }
    int start = 0;
    int end = 0;
    // With no issues there is no valid index, so both values must change from 0 to -1.
    TBatFltSetData::DefaultRange({}, QStringLiteral("2024001"), 30, start, end);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
}

TEST(BatFltSetData, SingleBetsAndMatchMask)
{
    // The list is filtered in place: the compound bet and the four-character line go, while '#'
    // positions do not stop a full-length line from staying.
    QStringList lines = {"31031031031031", "(31)1031031031031", "3103", "###########333"};
    EXPECT_EQ(TBatFltSetData::KeepSingleBets(lines), 2);
    EXPECT_EQ(lines, QStringList({"31031031031031", "###########333"}));
    // Each 'n' blanks its position to '#': here the third and fourth, so 3103... becomes 31##....
    EXPECT_EQ(TBatFltSetData::ApplyMatchMask({"31031031031031"}, QStringLiteral("YYnnYYYYYYYYYY")),
              QStringList({"31##1031031031"}));
}

class BatFltSetDataDbTest : public LotteryDbTest
{
};

TEST_F(BatFltSetDataDbTest, ReadDrawsListsTheDrawnIssuesInEitherOrder)
{
    addIssue(QStringLiteral("2024001"), QStringLiteral("31031031031031"));
    addIssue(QStringLiteral("2024002"), QStringLiteral(" 33333333333333 "));
    // An issue without a result yields no row, which is why the range 2024001 to 2024004 gives
    // three rows, not four.
    addIssue(QStringLiteral("2024003"), QString());
    addIssue(QStringLiteral("2024004"), QStringLiteral("00000000000000"));
    addIssue(QStringLiteral("2024005"), QStringLiteral("11111111111111"));
    QList<TDrawRow> rows;
    QString error;
    ASSERT_TRUE(TBatFltSetData::ReadDraws(QStringLiteral("2024001"), QStringLiteral("2024004"), rows, &error));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].Issue, QStringLiteral("2024001"));
    EXPECT_EQ(rows[1].Result, QStringLiteral("33333333333333"));
    EXPECT_EQ(rows[2].Issue, QStringLiteral("2024004"));
    // The same list is passed again and still holds three rows, so a read replaces the earlier
    // ones; the rows follow the direction of the bounds.
    ASSERT_TRUE(TBatFltSetData::ReadDraws(QStringLiteral("2024004"), QStringLiteral("2024001"), rows, &error));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].Issue, QStringLiteral("2024004"));
    EXPECT_EQ(rows[2].Issue, QStringLiteral("2024001"));
}

TEST_F(BatFltSetDataDbTest, LoadBetFileReadsTextAndBinaryFiles)
{
    const QString txt = m_test.path(QStringLiteral("user/bets.txt"));
    writeFile(txt, "31031031031031\r\n(31)1031031031031\r\n33333333333333\r\n");
    QStringList lines;
    QString error;
    ASSERT_TRUE(TBatFltSetData::LoadBetFile(txt, lines, &error)) << error.toStdString();
    // Every record as a compact text, in the order the text reader keeps them.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.contains(QStringLiteral("31031031031031")));
    EXPECT_TRUE(lines.contains(QStringLiteral("33333333333333")));
    // The bracketed choices come back in a fixed order, so (31) in the file reads as (13).
    EXPECT_TRUE(lines.contains(QStringLiteral("(13)1031031031031")));

    TChipStream stream;
    stream.AddBet(u"00000000000000");
    const QString zsf = m_test.path(QStringLiteral("user/bets.zsf"));
    ASSERT_EQ(stream.SaveBets(zsf), 1);
    ASSERT_TRUE(TBatFltSetData::LoadBetFile(zsf, lines, &error));
    EXPECT_EQ(lines.last(), QStringLiteral("00000000000000"));

    // Nothing was written under this name, so the load must return false and leave a message.
    EXPECT_FALSE(TBatFltSetData::LoadBetFile(m_test.path(QStringLiteral("user/none.txt")), lines, &error));
    EXPECT_FALSE(error.isEmpty());
}
