/*
 * Checks the match queries and the derivation of results from scores against a database filled row
 * by row. The fixture inserts matches, leagues and teams, then the tests call the static methods
 * of TMatch, TTeam and TLotIssue, which work on that same shared database. Results are 3, 1 or 0
 * for a home win, draw or loss, with -1 or null while there is none. Lists come back as text with
 * a line break after each entry, so the expected strings also fix their order.
 */
#include "data/Match.h"

#include <QDate>

#include "LotteryDbFixture.h"
#include "data/LotIssue.h"

#include <gtest/gtest.h>

namespace {

    // Adds insert helpers to the database fixture; the tests depend on the exact ids, flags and
    // team numbers used here.
    class MatchTest : public LotteryDbTest
    {
    protected:
        // Scores and result are variants so that a test can store null as well as -1. The teams
        // are fixed as 1 (host) and 2 (visitor), which match the first two rows of
        // addLeaguesAndTeams.
        void addMatch(int id,
                      const QVariant& winning,
                      const QVariant& losing,
                      const QVariant& result310,
                      const QString& date = QStringLiteral("2024-05-04 20:00:00"),
                      int type = 1,
                      int season = 2024,
                      int round = 1)
        {
            exec(QStringLiteral(
                     "INSERT INTO FT_MatchInfo (MatchID, HostTeam, VisitTeam, MatchDate, Winning, Losing, "
                     "Result310, MatchType, LeagueSeason, LeagueRound) VALUES (?, 1, 2, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, date, winning, losing, result310, type, season, round});
        }

        // Returns the raw variant, so null stays distinguishable from a stored 0 or -1.
        QVariant result310(int id)
        {
            return dmLottery().QueryValue(QStringLiteral("SELECT Result310 FROM FT_MatchInfo WHERE MatchID = ?"), {id});
        }

        void addLeaguesAndTeams()
        {
            // The doubled quotes are SQL escapes; the stored names are O'Neill Cup and O'N. League
            // 2 is the one not selected.
            exec(QStringLiteral("INSERT INTO FT_MatchType (TypeID, TypeName, ShortName, Selected) VALUES "
                                "(1, '英格兰超级联赛', '英超', 1), (2, '西班牙甲级联赛', '西甲', 0), "
                                "(3, 'O''Neill Cup', 'O''N', 1)"));
            exec(QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName, TeamSimpName) VALUES "
                                "(1, '曼彻斯特联', '曼联'), (2, '利物浦', '利物浦'), (3, '皇家马德里', '皇马')"));
        }
    };

    const QVariant Null;

} // namespace

TEST_F(MatchTest, ResultsAreDerivedFromTheScore)
{
    // before is the stored result, update the one expected when stored results are kept, and
    // rebuild the one expected after a reset.
    struct Case
    {
        int id;
        QVariant winning;
        QVariant losing;
        QVariant before;
        QVariant update;
        QVariant rebuild;
    };
    // Match 1 ends 2:1 and gives 3. Match 2 holds -1, which counts as missing, so the update fills
    // in 1 for its 1:1. Match 6 has equal scores of -1, which must not pass for a draw.
    const Case cases[] = {
        {1, 2, 1, Null, 3, 3},
        {2, 1, 1, -1, 1, 1},
        {3, 0, 2, Null, 0, 0},
        {4, 3, 0, 0, 0, 3}, // a stored result is kept, until a reset
        {5, 0, 0, 3, 3, 1},
        {6, -1, -1, Null, Null, -1}, // not played
        {7, -1, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        addMatch(c.id, c.winning, c.losing, c.before);
    }
    EXPECT_TRUE(TMatch::CalcResult310(false));
    for (const Case& c : cases) {
        EXPECT_EQ(result310(c.id), c.update) << c.id;
    }
    // Must come after the update pass: the reset overwrites stored results, for example turning
    // match 4 from 0 into 3 for its 3:0.
    EXPECT_TRUE(TMatch::UpdateResult310(true));
    for (const Case& c : cases) {
        EXPECT_EQ(result310(c.id), c.rebuild) << c.id;
    }

    // The match step of the derived statistics fills new results.
    addMatch(8, 4, 1, Null);
    EXPECT_TRUE(TLotIssue::UpdateStatistics());
    EXPECT_EQ(result310(8).toInt(), 3);
}

TEST(Match, SeasonLabelsAndYears)
{
    const int thisYear = QDate::currentDate().year();
    // A season is numbered by the year it ends in, so 2019 is labelled 2018-2019 and reads back as
    // 2019.
    EXPECT_EQ(TMatch::GetSeasonLabel(2019), QStringLiteral("2018-2019 赛季"));
    EXPECT_EQ(TMatch::GetSeasonYear(TMatch::GetSeasonLabel(2019)), 2019);
    // Text without a year, whether empty or the entry for all seasons, falls back to the current
    // year.
    EXPECT_EQ(TMatch::GetSeasonYear(QString()), thisYear);
    EXPECT_EQ(TMatch::GetSeasonYear(QStringLiteral("全部赛季")), thisYear);
    EXPECT_EQ(TMatch::GetRoundText(12), QStringLiteral("12"));
}

TEST_F(MatchTest, LeaguesSeasonsRoundsAndTeams)
{
    addLeaguesAndTeams();
    // Round 2 of season 2024 goes in before round 1, and the oldest season last, so the sorted
    // lists below cannot come from insertion order.
    addMatch(1, 1, 0, 3, QStringLiteral("2023-05-01 20:00:00"), 1, 2023, 38);
    addMatch(2, 1, 0, 3, QStringLiteral("2023-08-12 20:00:00"), 1, 2024, 2);
    addMatch(3, 1, 0, 3, QStringLiteral("2023-08-05 20:00:00"), 1, 2024, 1);
    addMatch(4, 1, 0, 3, QStringLiteral("2021-08-05 20:00:00"), 2, 2022, 10);

    // With both flags set the list holds the short names of the selected leagues; with both clear
    // it holds the full names of all three.
    EXPECT_EQ(TMatch::GetMatchTypes(true, true), QStringLiteral("英超\r\nO'N\r\n"));
    EXPECT_EQ(TMatch::GetMatchTypes(false, false),
              QStringLiteral("英格兰超级联赛\r\n西班牙甲级联赛\r\nO'Neill Cup\r\n"));
    EXPECT_EQ(TMatch::GetTypeID(QStringLiteral("西甲")), 2);
    EXPECT_EQ(TMatch::GetTypeID(QStringLiteral("英格兰超级联赛")), 1);
    EXPECT_EQ(TMatch::GetTypeID(QStringLiteral("O'N")), 3);
    // Taken as a plain value this names no league, hence -1; pasted into the SQL text it would
    // match rows.
    EXPECT_EQ(TMatch::GetTypeID(QStringLiteral("x' OR '1'='1")), -1);

    EXPECT_EQ(TMatch::GetSeasons(1), QStringLiteral("2022-2023 赛季\r\n2023-2024 赛季\r\n"));
    // League 0 stands for all leagues, which adds the 2022 season of league 2.
    EXPECT_EQ(TMatch::GetSeasons(0), QStringLiteral("2021-2022 赛季\r\n2022-2023 赛季\r\n2023-2024 赛季\r\n"));
    EXPECT_EQ(TMatch::GetRounds(1, 2024), QStringLiteral("1\r\n2\r\n"));
    EXPECT_EQ(TMatch::GetRounds(3, 2024), QString());

    const TMatchRows rows = TMatch::GetRoundMatches(1, 2024, 2);
    ASSERT_EQ(rows.size(), size_t(1));
    EXPECT_EQ(rows[0].MatchID, 2);
    EXPECT_EQ(rows[0].HostTeam, QStringLiteral("曼联"));
    EXPECT_EQ(rows[0].VisitTeam, QStringLiteral("利物浦"));
    EXPECT_EQ(DayNumber::toDbText(rows[0].MatchDate), QStringLiteral("2023-08-12 20:00:00"));
    EXPECT_EQ(rows[0].Winning, 1);
    EXPECT_EQ(rows[0].Result310, 3);

    EXPECT_EQ(TTeam::GetTeamName(1), QStringLiteral("曼彻斯特联"));
    EXPECT_EQ(TTeam::GetTeamShortName(3), QStringLiteral("皇马"));
    EXPECT_EQ(TTeam::GetTeamName(99), QString());
}

TEST_F(MatchTest, TheDayQueryMatchesTheCalendarDay)
{
    // The times sit close to both ends of 4 May: 23:30 the evening before is out, and so is
    // midnight of the next day.
    addMatch(1, -1, -1, Null, QStringLiteral("2024-05-03 23:30:00"), 1);
    addMatch(2, -1, -1, Null, QStringLiteral("2024-05-04 01:00:00"), 1);
    addMatch(3, -1, -1, Null, QStringLiteral("2024-05-04 20:00:00"), 2);
    addMatch(4, -1, -1, Null, QStringLiteral("2024-05-04"), 2); // a plain date is its midnight
    addMatch(5, -1, -1, Null, QStringLiteral("2024-05-05 00:00:00"), 1);

    // Noon of the day: a window of one day either side would also take the neighbours' matches.
    const double noon = DayNumber::fromDate(QDate(2024, 5, 4)) + 0.5;
    std::vector<int> ids;
    for (const TMatchRow& r : TMatch::GetDayMatches(0, noon)) {
        ids.push_back(r.MatchID);
    }
    // Ordered by time and not by id: match 4 at midnight, 2 at 01:00, 3 at 20:00.
    EXPECT_EQ(ids, (std::vector<int>{4, 2, 3}));
    const TMatchRows second = TMatch::GetDayMatches(2, noon);
    ASSERT_EQ(second.size(), size_t(2));
    EXPECT_EQ(second[1].MatchID, 3);
    // An unplayed match may arrive without a score or with a negative one; both are accepted,
    // while a null result must stay empty.
    EXPECT_FALSE(second[1].Winning.has_value() && *second[1].Winning >= 0);
    EXPECT_FALSE(second[1].Result310.has_value());
}
