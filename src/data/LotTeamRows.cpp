/*
 * Turns the fixture of an issue into captions and tags for display rows. Its two sources, the
 * match list stored as JSON with the issue and the rows of FL_Player, are both brought into
 * TArrTeamVs, so the callers treat them alike. IssueRows prefers the match list, OddsGridCaptions
 * prefers the table, and DistributionCaptions reads the table alone. Positions without a match
 * show the NoTeams text.
 */
#include "data/LotTeamRows.h"

#include <QJsonObject>
#include <QJsonValue>

#include <limits>

namespace {

    const QString Vs = QStringLiteral(" VS ");

    QString member(const QJsonObject& o, const char* name)
    {
        return o.value(QLatin1StringView(name)).toString();
    }

    TArrTeamVs storedOrListLines(const QString& issue, const std::optional<QJsonArray>& matchList)
    {
        TArrTeamVs lines;
        if (!issue.isEmpty()) {
            lines = TLotIssue::GetTeamVsList(issue);
        }
        // The list steps in only when the table gave nothing, which includes an empty issue number
        // and a failed read.
        if (lines.empty() && matchList) {
            lines = TLotTeamRows::FromMatchList(*matchList);
        }
        return lines;
    }

} // namespace

QString TLotTeamRows::NoTeams()
{
    return QStringLiteral("主队 VS 客队");
}

int TLotTeamRows::JsonInt(const QJsonValue& value)
{
    qint64 n = 0;
    if (value.isDouble()) {
        const double d = value.toDouble();
        // The range is tested before the cast, since converting a double that does not fit is
        // undefined in C++. A fraction is cut off: 12.9 gives 12.
        n = (d >= double(std::numeric_limits<int>::min()) && d <= double(std::numeric_limits<int>::max())) ? qint64(d)
                                                                                                           : 0;
    } else if (value.isString()) {
        bool ok = false;
        n = value.toString().trimmed().toLongLong(&ok);
        if (!ok) {
            n = 0;
        }
    }
    // This matters for text: "3000000000" fits qint64 but not int and gives 0.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        return 0;
    }
    return int(n);
}

TArrTeamVs TLotTeamRows::FromMatchList(const QJsonArray& list)
{
    TArrTeamVs lines;
    lines.reserve(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject o = list.at(i).toObject();
        TTeamVs t;
        t.ItemID = int(i) + 1;
        t.MatchID = JsonInt(o.value(QLatin1StringView("matchid")));
        t.sHostTeam = member(o, "hometeam");
        // The mark needs a JSON true; a missing member or the number 1 reads as false.
        if (o.value(QLatin1StringView("rq")).toBool()) {
            t.sHostTeam.prepend(QStringLiteral("[让]"));
        }
        t.sVisitTeam = member(o, "awayteam");
        lines.push_back(std::move(t));
    }
    return lines;
}

TLotTeamRowArray TLotTeamRows::IssueRows(const QString& issue, std::optional<QJsonArray>& matchList)
{
    TArrTeamVs lines;
    // With an issue number the caller's matchList is overwritten by the stored one. Without a
    // number it is left alone and supplies the rows.
    if (!issue.isEmpty()) {
        matchList = TLotIssueOne::GetIssueMatchesJson(issue);
        // An issue entered by hand or by a data update has a fixture but no stored match list.
        if (matchList->isEmpty()) {
            lines = TLotIssue::GetTeamVsList(issue);
        }
    }
    if (lines.empty() && matchList) {
        lines = FromMatchList(*matchList);
    }
    TLotTeamRowArray rows;
    // The array has a fixed size: surplus lines are dropped, and rows without a line keep their
    // default tags.
    for (size_t k = 0; k < rows.size(); ++k) {
        if (k < lines.size()) {
            rows[k].MatchTag = lines[k].MatchID;
            rows[k].TeamTag = lines[k].HostTeam;
            rows[k].Caption = lines[k].sHostTeam + Vs + lines[k].sVisitTeam;
        } else {
            rows[k].Caption = NoTeams();
        }
    }
    return rows;
}

void TLotTeamRows::ApplyPickedMatches(const QJsonArray& list, TLotTeamRowArray& rows)
{
    // Rows beyond the picked list keep what they showed before.
    const qsizetype n = std::min<qsizetype>(list.size(), qsizetype(rows.size()));
    for (qsizetype i = 0; i < n; ++i) {
        const QJsonObject o = list.at(i).toObject();
        TLotTeamRow& row = rows[size_t(i)];
        row.MatchTag = JsonInt(o.value(QLatin1StringView("matchid")));
        // Both tags carry the match id here, unlike IssueRows, where TeamTag takes the HostTeam
        // number.
        row.TeamTag = row.MatchTag;
        row.Caption = member(o, "hometeam") + Vs + member(o, "awayteam");
    }
}

QString TLotTeamRows::FixtureText(const TLotTeamRowArray& rows)
{
    QString text;
    for (const TLotTeamRow& row : rows) {
        text.append(row.Caption).append(QStringLiteral("\r\n"));
    }
    return text;
}

QStringList TLotTeamRows::OddsGridCaptions(const QString& issue, const std::optional<QJsonArray>& matchList)
{
    const TArrTeamVs lines = storedOrListLines(issue, matchList);
    QStringList captions;
    for (int k = 1; k <= CurLotDef::MatchCount; ++k) {
        if (size_t(k) <= lines.size()) {
            const TTeamVs& t = lines[size_t(k - 1)];
            captions.append(QString::number(t.ItemID) + u' ' + t.sHostTeam + Vs + t.sVisitTeam);
        } else {
            captions.append(QString::number(k) + u' ' + NoTeams());
        }
    }
    return captions;
}

QStringList TLotTeamRows::DistributionCaptions(const QString& issue)
{
    const TArrTeamVs lines = issue.isEmpty() ? TArrTeamVs() : TLotIssue::GetTeamVsList(issue);
    QStringList captions;
    for (int k = 1; k <= CurLotDef::MatchCount; ++k) {
        QString teams = NoTeams();
        // Looked up by ItemID rather than by place: with items 1, 2 and 4 stored, position 3 shows
        // the NoTeams text and position 4 its own teams.
        for (const TTeamVs& t : lines) {
            if (t.ItemID == k) {
                teams = t.sHostTeam + Vs + t.sVisitTeam;
                break;
            }
        }
        captions.append(QString::asprintf("[%02d] ", k) + teams);
    }
    return captions;
}
