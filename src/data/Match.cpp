#include "data/Match.h"

#include <QDate>

#include "data/DayNumber.h"
#include "data/LotteryModule.h"
#include "engine/base/ShareFunc.h"

namespace {

    const QString MatchColumns =
        QStringLiteral("SELECT a.MatchID, (SELECT TeamSimpName FROM FT_Teams WHERE TeamID = a.HostTeam) AS HostTeam, "
                       "(SELECT TeamSimpName FROM FT_Teams WHERE TeamID = a.VisitTeam) AS VisitTeam, "
                       "a.MatchDate, a.Winning, a.Losing, a.Result310 FROM FT_MatchInfo AS a ");

    std::optional<int> optionalInt(const Statement& st, int column)
    {
        if (st.isNull(column)) {
            return std::nullopt;
        }
        return int(st.int64(column));
    }

    TMatchRows matchRows(const QString& sql, const QVariantList& params)
    {
        TdmLottery& dm = dmLottery();
        TMatchRows rows;
        Statement st = dm.OpenQuery(sql, params);
        while (st.next()) {
            TMatchRow r;
            r.MatchID = int(st.int64(0));
            r.HostTeam = st.text(1);
            r.VisitTeam = st.text(2);
            r.MatchDate = DayNumber::fromDbText(st.text(3));
            r.Winning = optionalInt(st, 4);
            r.Losing = optionalInt(st, 5);
            r.Result310 = optionalInt(st, 6);
            rows.push_back(std::move(r));
        }
        if (st.hasError()) {
            dm.SetLastError(st.errorString());
            return {};
        }
        return rows;
    }

    // Every value followed by CR LF.
    QString lines(const QStringList& values)
    {
        QString text;
        for (const QString& v : values) {
            text += v + TShareFunc::CrLf;
        }
        return text;
    }

} // namespace

bool TMatch::CalcResult310(bool reset)
{
    TdmLottery& dm = dmLottery();
    bool ok = true;
    if (reset) {
        ok = dm.ExecSQL(QStringLiteral("UPDATE FT_MatchInfo SET Result310 = -1")) && ok;
    }
    const QString pending = QStringLiteral(" AND Winning >= 0 AND (Result310 < 0 OR Result310 IS NULL)");
    ok = dm.ExecSQL(QStringLiteral("UPDATE FT_MatchInfo SET Result310 = 3 WHERE Winning - Losing > 0") + pending) && ok;
    ok = dm.ExecSQL(QStringLiteral("UPDATE FT_MatchInfo SET Result310 = 1 WHERE Winning - Losing = 0") + pending) && ok;
    ok = dm.ExecSQL(QStringLiteral("UPDATE FT_MatchInfo SET Result310 = 0 WHERE Winning - Losing < 0") + pending) && ok;
    return ok;
}

bool TMatch::UpdateResult310(bool reset)
{
    return CalcResult310(reset);
}

QString TMatch::GetSeasons(int typeId)
{
    QString sql = QStringLiteral("SELECT DISTINCT LeagueSeason FROM FT_MatchInfo WHERE LeagueSeason IS NOT NULL");
    QVariantList params;
    if (typeId > 0) {
        sql += QStringLiteral(" AND MatchType = ?");
        params.append(typeId);
    }
    sql += QStringLiteral(" ORDER BY LeagueSeason");
    QStringList labels;
    const QStringList years = dmLottery().QueryColumnValues(sql, params);
    for (const QString& year : years) {
        labels.append(GetSeasonLabel(year.toInt()));
    }
    return lines(labels);
}

QString TMatch::GetRounds(int typeId, int seasonYear)
{
    return lines(dmLottery().QueryColumnValues(
        QStringLiteral("SELECT DISTINCT LeagueRound FROM FT_MatchInfo "
                       "WHERE MatchType = ? AND LeagueSeason = ? AND LeagueRound IS NOT NULL ORDER BY LeagueRound"),
        {typeId, seasonYear}));
}

TMatchRows TMatch::GetRoundMatches(int typeId, int seasonYear, int round)
{
    return matchRows(MatchColumns + QStringLiteral("WHERE a.MatchType = ? AND a.LeagueSeason = ? AND a.LeagueRound = ? "
                                                   "ORDER BY a.MatchDate, a.MatchID"),
                     {typeId, seasonYear, round});
}

TMatchRows TMatch::GetDayMatches(int typeId, double date)
{
    QString sql = MatchColumns + QStringLiteral("WHERE date(a.MatchDate) = ?");
    QVariantList params{DayNumber::toDateText(date)};
    if (typeId > 0) {
        sql += QStringLiteral(" AND a.MatchType = ?");
        params.append(typeId);
    }
    sql += QStringLiteral(" ORDER BY a.MatchDate, a.MatchID");
    return matchRows(sql, params);
}

int TMatch::GetTypeID(const QString& name)
{
    return dmLottery().QueryInteger(
        QStringLiteral("SELECT TypeID FROM FT_MatchType WHERE TypeName = ? OR ShortName = ? ORDER BY TypeID LIMIT 1"),
        -1,
        {name, name});
}

QString TMatch::GetMatchTypes(bool shortNames, bool selectedOnly)
{
    QString sql = shortNames ? QStringLiteral("SELECT ShortName FROM FT_MatchType")
                             : QStringLiteral("SELECT TypeName FROM FT_MatchType");
    if (selectedOnly) {
        sql += QStringLiteral(" WHERE Selected = 1");
    }
    sql += QStringLiteral(" ORDER BY TypeID");
    return lines(dmLottery().QueryColumnValues(sql));
}

QString TMatch::GetRoundText(int round)
{
    return QString::number(round);
}

QString TMatch::GetSeasonLabel(int seasonYear)
{
    return QStringLiteral("%1-%2 赛季").arg(seasonYear - 1).arg(seasonYear);
}

int TMatch::GetSeasonYear(const QString& label)
{
    bool ok = false;
    const int year = label.mid(5, 4).toInt(&ok);
    return ok ? year : QDate::currentDate().year();
}

QString TTeam::GetTeamName(int teamId)
{
    return dmLottery().QueryString(
        QStringLiteral("SELECT TeamName FROM FT_Teams WHERE TeamID = ?"), QString(), {teamId});
}

QString TTeam::GetTeamShortName(int teamId)
{
    return dmLottery().QueryString(
        QStringLiteral("SELECT TeamSimpName FROM FT_Teams WHERE TeamID = ?"), QString(), {teamId});
}
