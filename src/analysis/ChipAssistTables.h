#pragma once

// The tables and team values of "投注助手" over the football match archive (FT_MatchInfo): match
// lists of the two teams of a fixture line, score and value tables of a league, the goals of every
// team of a league and the per-match values of one team for the trend and the histogram. Only
// played matches count (Winning 0 or above). Each builds the rows that the page template wraps;
// team names are the archive's short names, escaped.

#include <QString>

#include <vector>

#include "analysis/StatDisplay.h"
#include "data/LotIssue.h"

// The part of the archive a run covers: every season, one season (by the year it ends) or the
// calendar days from one date to another, both days whole.
struct TMatchRange
{
    enum class Kind
    {
        All,
        Season,
        Dates,
    };

    Kind kind = Kind::All;
    int seasonYear = 0;
    // Day numbers; only the day counts.
    double startDay = 0;
    double endDay = 0;

    static TMatchRange AllSeasons();
    static TMatchRange Season(int seasonYear);
    static TMatchRange Dates(double startDay, double endDay);

    // " AND (...)" with placeholders, empty for every season; the values to bind in params.
    QString Condition(QVariantList& params) const;
};

// One match of a team with the value of the chosen kind.
struct TTeamValue
{
    // Day number of the match.
    double date = 0;
    int value = 0;
};
using TTeamValues = std::vector<TTeamValue>;

class TChipAssistTables
{
public:
    TChipAssistTables() = delete;

    enum Id
    {
        VsBoth = 1,
        VsHostHome = 2,
        VsHostAway = 3,
        HostHome = 11,
        VisitAway = 12,
        HostLeague = 21,
        VisitLeague = 22,
        ScoreHostHome = 51,
        ScoreVisitAway = 52,
        LeagueScore = 2000,
        League310 = 2100,
        LeagueGoalSum = 2200,
        LeagueGoalDiff = 2300,
        LeagueHostGoals = 2400,
        LeagueVisitGoals = 2500,
        TeamScored = 2600,
        TeamConceded = 2700,
        // 1000XY: X the value kind, Y the team and its matches.
        TeamValueBase = 100000,
    };

    // The leagues of the league tables, as FT_MatchType ids: 意甲, 英超, 德甲, 西甲, 法甲.
    static const std::vector<int>& Leagues();

    // The rows of the table of an id below 100000 for the fixture line (its archive team and
    // league ids); an id without a table gives no rows, a team table without a match its header and
    // the row "无相关记录！". False with the reason in error when the archive could not be read.
    // records: the matches or teams the table counts.
    static bool Build(
        int id, const TTeamVs* match, const TMatchRange& range, QString& html, QString* error, int* records = nullptr);

    // A team value item 1000XY: X = 1 result from the team's side, 2 goals scored, 3 conceded,
    // 4 scored minus conceded; Y = 1 the home team at home, 2 the visitor away, 3 the home team
    // and 4 the visitor at either ground.
    static bool IsTeamValueId(int id);
    // The matches of the item by date, oldest first, with their values.
    static bool TeamValues(int id, const TTeamVs& match, const TMatchRange& range, TTeamValues& values, QString* error);
    // The match list that stands for the item in the table view (11, 12, 21 or 22).
    static int TeamMatchListId(int id);
    // One point per match, labelled with its month and day ("mmdd").
    static TChartPoints Trend(const TTeamValues& values);
    // One bar per value from -50 to 50 that occurs, ascending, labelled with the value.
    static TChartPoints Histogram(const TTeamValues& values);
};
