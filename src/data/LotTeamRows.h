#pragma once

// The 14 match rows that the bet-entry frames show for an issue: the caption "home VS visitor" of
// each row and the ids its labels carry, built from the issue's stored match list, its stored
// fixture or the current match list; and the fixture text handed to filter plug-ins.

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "data/LotIssue.h"
#include "engine/model/CurLotDef.h"

struct TLotTeamRow
{
    // The match id the row's match label carries.
    int MatchTag = 0;
    // The home team id the row's team label carries.
    int TeamTag = 0;
    QString Caption;
};

using TLotTeamRowArray = std::array<TLotTeamRow, CurLotDef::MatchCount>;

class TLotTeamRows
{
public:
    TLotTeamRows() = delete;

    // The caption of a row without a match.
    static QString NoTeams();

    // One line per element in list order: position = index + 1, the match id from "matchid", the
    // home name marked "[让]" when "rq" is true; team ids 0.
    static TArrTeamVs FromMatchList(const QJsonArray& list);

    // The rows of an issue. With an issue, its stored match list replaces matchList, and when that
    // list is empty the issue's stored fixture gives the rows; without one the rows come from
    // matchList as it is. Rows without a line read NoTeams().
    static TLotTeamRowArray IssueRows(const QString& issue, std::optional<QJsonArray>& matchList);

    // Rows 1 to min(n, 14) take the elements of a list picked from the match service: both ids
    // from "matchid", the caption "hometeam VS awayteam" without a handicap mark.
    static void ApplyPickedMatches(const QJsonArray& list, TLotTeamRowArray& rows);

    // The 14 captions, each followed by CR LF.
    static QString FixtureText(const TLotTeamRowArray& rows);

    // The first column of the odds grid: "<position> home VS visitor" for each line of the issue's
    // stored fixture, or of matchList when the issue has none; "<k> 主队 VS 客队" for rows without one.
    static QStringList OddsGridCaptions(const QString& issue, const std::optional<QJsonArray>& matchList);

    // The rows of the outcome distribution, one per match 1 to 14 in order: "[nn] home VS visitor"
    // from the line of the issue's stored fixture for match nn, "[nn] " + NoTeams() for a match it
    // lacks (all of them without an issue or a fixture): the counts need no team names.
    static QStringList DistributionCaptions(const QString& issue);

    // A member read as a whole number, from a number or a decimal text; 0 when missing or when it
    // does not fit an int.
    static int JsonInt(const QJsonValue& value);
};
