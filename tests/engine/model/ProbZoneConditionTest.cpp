#include "engine/model/ProbZoneCondition.h"

#include <gtest/gtest.h>

namespace {

    // The checked zones as "01,02,...".
    QString checked(const TProbZoneCondition& c)
    {
        QStringList zones;
        for (int k = 1; k <= TProbZoneCondition::ZoneCount; ++k) {
            if (c.IsZoneChecked(k)) {
                zones.append(TProbZoneCondition::ZoneText(k));
            }
        }
        return zones.join(u',');
    }

} // namespace

TEST(ProbZoneCondition, BothFormsRoundTripAndNothingChosenIsEmpty)
{
    for (const QString& text : {QStringLiteral("区间|01,02,05"),
                                QStringLiteral("排名|1~5;8~9;"),
                                QStringLiteral("区间|27"),
                                QStringLiteral("排名|3~3;")}) {
        TProbZoneCondition c;
        c.SetCondition(text);
        EXPECT_EQ(c.GetCondition(), text);
    }
    TProbZoneCondition c;
    c.SetCondition(QStringLiteral("排名|1~5;8~9;"));
    EXPECT_TRUE(c.ByRank());
    EXPECT_EQ(c.RankLines(), (QStringList{QStringLiteral("1~5"), QStringLiteral("8~9")}));
    c.SetRankLines({});
    EXPECT_EQ(c.GetCondition(), QString());
    c.SetByRank(false);
    EXPECT_EQ(c.GetCondition(), QString());
}

TEST(ProbZoneCondition, ReadingKeepsWhatTheOtherKindHolds)
{
    TProbZoneCondition c;
    c.SetCondition(QStringLiteral("区间|03,04"));
    c.SetCondition(QStringLiteral("排名|2~6;"));
    EXPECT_EQ(checked(c), QStringLiteral("03,04"));
    // Any head other than the rank one means zones; zones are found as text anywhere after "|".
    c.SetCondition(QStringLiteral("其他|x10-11y"));
    EXPECT_FALSE(c.ByRank());
    EXPECT_EQ(checked(c), QStringLiteral("10,11"));
    EXPECT_EQ(c.RankLines(), QStringList{QStringLiteral("2~6")});
    // Without "|" nothing changes.
    c.SetCondition(QStringLiteral("排名1~5;"));
    EXPECT_FALSE(c.ByRank());
    EXPECT_EQ(checked(c), QStringLiteral("10,11"));
}

TEST(ProbZoneCondition, ColumnRowAndWholeGridCommands)
{
    TProbZoneCondition c;
    c.ToggleColumn(2);
    EXPECT_EQ(checked(c), QStringLiteral("04,05,06"));
    // The first zone of the column decides: checked, so the whole column is cleared.
    c.SetZoneChecked(5, false);
    c.ToggleColumn(2);
    EXPECT_EQ(checked(c), QString());
    c.SetZoneChecked(2, true);
    c.ToggleRow(1);
    EXPECT_EQ(checked(c), QString());
    c.ToggleRow(1);
    EXPECT_EQ(checked(c), QStringLiteral("02,05,08,11,14,17,20,23,26"));
    c.Reverse();
    EXPECT_EQ(checked(c).split(u',').size(), 18);
    EXPECT_FALSE(c.IsZoneChecked(2));
    c.CheckAll();
    EXPECT_EQ(checked(c).split(u',').size(), 27);
    c.ClearAll();
    EXPECT_EQ(checked(c), QString());
    c.ToggleColumn(10);
    c.ToggleRow(3);
    EXPECT_EQ(checked(c), QString());
}

TEST(ProbZoneCondition, TheAssistantsRangeChecksExactlyItsZones)
{
    TProbZoneCondition c;
    c.CheckAll();
    c.CheckZoneRange(Currency::fromInt(3), Currency::fromInt(7));
    EXPECT_EQ(checked(c), QStringLiteral("03,04,05,06,07"));
    c.CheckZoneRange(*Currency::parse(u"25.5"), Currency::fromInt(99));
    EXPECT_EQ(checked(c), QStringLiteral("26,27"));
}

TEST(ProbZoneCondition, RankLinesAreTwoIntegers)
{
    struct Case
    {
        const char* min;
        const char* max;
        const char* line;
    };
    const Case cases[] = {{"1", "5", "1~5"},
                          {"9", "2", "9~2"},
                          {"007", "8", "7~8"},
                          {"", "5", nullptr},
                          {"3", "", nullptr},
                          {"99999999999", "1", nullptr}};
    for (const Case& c : cases) {
        QString line = QStringLiteral("old");
        const bool ok = TProbZoneCondition::RankLine(QString::fromUtf8(c.min), QString::fromUtf8(c.max), line);
        EXPECT_EQ(ok, c.line != nullptr) << c.min << "~" << c.max;
        if (c.line) {
            EXPECT_EQ(line, QString::fromUtf8(c.line));
        }
    }
    QString min;
    QString max;
    EXPECT_TRUE(TProbZoneCondition::SplitRankLine(QStringLiteral("12~30"), min, max));
    EXPECT_EQ(min, QStringLiteral("12"));
    EXPECT_EQ(max, QStringLiteral("30"));
    EXPECT_FALSE(TProbZoneCondition::SplitRankLine(QStringLiteral("~30"), min, max));
    EXPECT_FALSE(TProbZoneCondition::SplitRankLine(QStringLiteral("30"), min, max));
}
