#pragma once

// The football match archive: matches (FT_MatchInfo), teams (FT_Teams) and leagues or cups
// (FT_MatchType). Libraries of static functions over dmLottery(); lookups that find nothing give
// the empty text or -1, statement errors are kept in its LastError.
//
// A season is known by the year in which it ends and shown as "2018-2019 赛季".

#include <QString>

#include <optional>
#include <vector>

// One match as the lookup lists show it.
struct TMatchRow
{
    int MatchID = 0;
    // Short team names.
    QString HostTeam;
    QString VisitTeam;
    // Day number; 0 when the match has no date.
    double MatchDate = 0;
    std::optional<int> Winning;
    std::optional<int> Losing;
    std::optional<int> Result310;
};

using TMatchRows = std::vector<TMatchRow>;

class TMatch
{
public:
    TMatch() = delete;

    // Derives Result310 from the score of every played match that lacks it (all of them after a
    // reset). False when a statement failed.
    static bool CalcResult310(bool reset);
    static bool UpdateResult310(bool reset);

    // The labels of the seasons of the league (0 or below: every league), oldest first, each
    // followed by CR LF.
    static QString GetSeasons(int typeId);
    // The rounds of the league in the season (its end year), ascending, each followed by CR LF.
    static QString GetRounds(int typeId, int seasonYear);
    // The matches of a round, by kick-off.
    static TMatchRows GetRoundMatches(int typeId, int seasonYear, int round);
    // The matches on the calendar day of the date (a day number), by kick-off; a league of 0 or
    // below means every league.
    static TMatchRows GetDayMatches(int typeId, double date);

    // The league whose full or short name is the name; -1 when none.
    static int GetTypeID(const QString& name);
    // Short or full names of the leagues in id order, only those offered in pickers when asked,
    // each followed by CR LF.
    static QString GetMatchTypes(bool shortNames, bool selectedOnly);
    static QString GetRoundText(int round);
    // "2018-2019 赛季" for the season ending 2019.
    static QString GetSeasonLabel(int seasonYear);
    // The end year of a season label (its characters 6 to 9); the current year when they are not
    // a number.
    static int GetSeasonYear(const QString& label);
};

class TTeam
{
public:
    TTeam() = delete;

    static QString GetTeamName(int teamId);
    static QString GetTeamShortName(int teamId);
};
