/*
 * Reads played matches from FT_MatchInfo and turns them into HTML table rows or per-match values.
 * Build takes the table id apart and hands over to matchList, frequencies or teamGoals, which run
 * their queries, check for a read error after the loop and only then set the html. TeamValues is
 * the second path: it fills a list ordered by date, from which Trend and Histogram make chart
 * points without another query. SQL text and bound values grow side by side, so values must be
 * appended in the order of their placeholders.
 */
#include "analysis/ChipAssistTables.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "analysis/StatPage.h"
#include "data/DayNumber.h"
#include "data/LotteryModule.h"
#include "engine/base/ShareFunc.h"

namespace {

    // Puts the text in as it is; a caller with a name from the archive has to pass it through
    // TStatPage::Escape first.
    QString cell(const QString& text)
    {
        return QStringLiteral("<td>") + text + QStringLiteral("</td>") + TShareFunc::CrLf;
    }

    QString colouredCell(const QString& text, const char* colour)
    {
        return QStringLiteral("<td><font color=\"") + QLatin1StringView(colour) + QStringLiteral("\">") + text +
               QStringLiteral("</font></td>") + TShareFunc::CrLf;
    }

    // A null column gives an empty cell, so a missing season or round does not show up as a
    // number.
    QString optionalNumber(const Statement& st, int column)
    {
        return st.isNull(column) ? QString() : QString::number(st.int64(column));
    }

    // The one row of a table without records, across its columns.
    QString noRecordRow(int columns)
    {
        return QStringLiteral("<tr align=\"center\"><td colspan=\"%1\" height=\"24\">无相关记录！</td></tr>")
                   .arg(columns) +
               TShareFunc::CrLf;
    }

    // ------------------------------------------------------------ match lists

    const char* const ListCaptions[] = {"赛季", "比赛日期", "轮次", "主队", "客队", "主队进球", "客队进球", "310结果"};

    // One number column plus the eight captions make nine columns. noRecordRow(9) and the spans of
    // the average row depend on that sum, so a new caption means changing them too.
    QString listHeader()
    {
        QString row =
            QStringLiteral("<tr align=\"center\" bgcolor=\"#F3F3F3\"><td nowrap height=\"24\"><b>序号</b></td>");
        for (const char* caption : ListCaptions) {
            row += QStringLiteral("<td nowrap><b>") + QString::fromUtf8(caption) + QStringLiteral("</b></td>");
        }
        return row + QStringLiteral("</tr>") + TShareFunc::CrLf;
    }

    // The filter of a match list id with its values; empty when the id has none.
    QString listFilter(int id, const TTeamVs& match, QVariantList& params)
    {
        const int h = match.HostTeam;
        const int v = match.VisitTeam;
        const QString hostAtHome = QStringLiteral("(HostTeam = ? AND VisitTeam = ?)");
        // One SQL text serves both grounds and only the order of the values differs: for host 5
        // and visitor 8, VsHostHome binds 5, 8 and VsHostAway binds 8, 5.
        switch (id) {
        case TChipAssistTables::VsHostHome:
            params << h << v;
            return hostAtHome;
        case TChipAssistTables::VsHostAway:
            params << v << h;
            return hostAtHome;
        case TChipAssistTables::HostHome:
            params << h;
            return QStringLiteral("(HostTeam = ?)");
        case TChipAssistTables::VisitAway:
            params << v;
            return QStringLiteral("(VisitTeam = ?)");
        case TChipAssistTables::HostLeague:
            params << h << h;
            return QStringLiteral("(HostTeam = ? OR VisitTeam = ?)");
        case TChipAssistTables::VisitLeague:
            params << v << v;
            return QStringLiteral("(HostTeam = ? OR VisitTeam = ?)");
        default:
            break;
        }
        // The remaining ids up to 29, VsBoth among them, take the meetings at either ground. The
        // values go in as h, v, v, h to match the four placeholders.
        if (id >= 1 && id <= 29) {
            params << h << v << v << h;
            return QStringLiteral("((HostTeam = ? AND VisitTeam = ?) OR (HostTeam = ? AND VisitTeam = ?))");
        }
        return QString();
    }

    bool matchList(int id, const TTeamVs& match, const TMatchRange& range, QString& html, int& records, QString* error)
    {
        QVariantList params;
        // Must run before range.Condition, which appends its own values to the same list; the
        // range placeholders come after those of the filter in the SQL.
        const QString filter = listFilter(id, match, params);
        const QString sql =
            QStringLiteral("SELECT LeagueSeason, MatchDate, LeagueRound, "
                           "(SELECT TeamSimpName FROM FT_Teams WHERE TeamID = m.HostTeam), "
                           "(SELECT TeamSimpName FROM FT_Teams WHERE TeamID = m.VisitTeam), "
                           "Winning, Losing, Result310 FROM FT_MatchInfo AS m WHERE Winning >= 0 AND ") +
            filter + range.Condition(params) + QStringLiteral(" ORDER BY MatchDate DESC, MatchID DESC");
        Statement st = dmLottery().OpenQuery(sql, params);
        QString rows = listHeader();
        int count = 0;
        int64_t winning = 0;
        int64_t losing = 0;
        int64_t result = 0;
        while (st.next()) {
            // The count doubles as the running number in the first column, so the newest match is
            // number 1.
            ++count;
            winning += st.int64(5);
            losing += st.int64(6);
            result += st.int64(7);
            rows += QStringLiteral("<tr align=\"center\">") + QStringLiteral("<td nowrap height=\"20\">") +
                    QString::number(count) + QStringLiteral("</td>") + TShareFunc::CrLf;
            rows += cell(optionalNumber(st, 0));
            // Going through a day number and back drops the time of day from the stored text.
            rows += cell(DayNumber::toDate(DayNumber::fromDbText(st.text(1))).toString(QStringLiteral("yyyy-MM-dd")));
            rows += cell(optionalNumber(st, 2));
            rows += colouredCell(TStatPage::Escape(st.text(3)), "#FF0000");
            rows += colouredCell(TStatPage::Escape(st.text(4)), "#0000FF");
            rows += colouredCell(optionalNumber(st, 5), "#FF0000");
            rows += colouredCell(optionalNumber(st, 6), "#0000FF");
            rows += colouredCell(optionalNumber(st, 7), "#FF0000");
            rows += QStringLiteral("</tr>") + TShareFunc::CrLf;
        }
        // html and records are assigned further down, so a failed read leaves both as the caller
        // passed them and no half-filled list gets out.
        if (st.failed(error)) {
            return false;
        }
        if (count == 0) {
            rows += noRecordRow(9);
        } else {
            // Divides by count, which is why it exists only in the branch where count is above
            // zero. For the results 3, 1 and 0 the sum 4 is divided by 3.
            const auto average = [count](int64_t sum) {
                return cell(TStatPage::Number(Currency::fromInt(sum) / int64_t(count)));
            };
            rows += listHeader();
            // The label cell, the span of five and the three averages add up to the nine columns
            // of the list.
            rows += QStringLiteral("<tr align=\"center\"><td height=\"24\" nowrap><b>平均值</b></td>") +
                    QStringLiteral("<td colspan=\"5\">共 ") + QString::number(count) + QStringLiteral(" 条记录</td>") +
                    average(winning) + average(losing) + average(result) + QStringLiteral("</tr>") + TShareFunc::CrLf;
        }
        html = rows;
        records = count;
        return true;
    }

    // ------------------------------------------------------------ score and value tables

    // A group of a frequency table: its key for the tie order, its text and its count.
    struct TGroup
    {
        // Tables of a single number leave the second part at 0; only scores use both.
        std::pair<int64_t, int64_t> key;
        QString text;
        int count = 0;
    };

    // Groups of equal frequency keep the order of their keys: for scores the home goals and then
    // the away goals, for values the value, both ascending.
    QString frequencyTable(const QString& label, std::vector<TGroup> groups, int total)
    {
        // With the counts 0:0 seven times and 2:1 and 1:0 five times each, the order is 0:0, 1:0,
        // 2:1. The keys come from a map and are unique, so no two groups compare equal.
        std::stable_sort(groups.begin(), groups.end(), [](const TGroup& a, const TGroup& b) {
            return a.count != b.count ? a.count > b.count : a.key < b.key;
        });
        const QString header =
            QStringLiteral("<tr align=\"center\" bgcolor=\"#F3F3F3\"><td nowrap height=\"24\"><b>排名</b></td>"
                           "<td nowrap><b>") +
            label + QStringLiteral("</b></td><td nowrap><b>出现次数</b></td><td nowrap><b>百分比</b></td></tr>") +
            TShareFunc::CrLf;
        if (groups.empty()) {
            return header + noRecordRow(4);
        }
        QString rows = header;
        int rank = 0;
        for (const TGroup& g : groups) {
            // The percentage is the group's share of all counted matches: 3 of 8 prints 37.50. The
            // lower limit of 1 for the divisor rules out a division by zero. Groups with equal
            // counts still get different ranks, as the rank just counts rows.
            rows += QStringLiteral("<tr align=\"center\">") + colouredCell(QString::number(++rank), "#FF0000") +
                    colouredCell(g.text, "#FF0000") + colouredCell(QString::number(g.count), "#FF0000") +
                    colouredCell(QString::asprintf("%2.2f", 100.0 * g.count / std::max(total, 1)), "#FF0000") +
                    QStringLiteral("</tr>") + TShareFunc::CrLf;
        }
        // The header is repeated below the rows; an empty table has returned above with a single
        // one.
        return rows + header;
    }

    // The played matches of the league in the range, with the extra filter.
    Statement leagueRows(int league, const QString& filter, QVariantList filterParams, const TMatchRange& range)
    {
        // The league is bound first because its placeholder stands before the extra filter, and
        // the range values follow last. The filter must begin with " AND " or be empty, since it
        // is joined straight onto the condition.
        QVariantList params{league};
        params += filterParams;
        const QString sql = QStringLiteral("SELECT HostTeam, VisitTeam, Winning, Losing, Result310 FROM FT_MatchInfo "
                                           "WHERE Winning >= 0 AND MatchType = ?") +
                            filter + range.Condition(params) + QStringLiteral(" ORDER BY MatchDate, MatchID");
        return dmLottery().OpenQuery(sql, params);
    }

    enum class GroupBy
    {
        Score,
        Result310,
        GoalSum,
        GoalDiff,
        HostGoals,
        VisitGoals,
    };

    // Reduces each match to a key, counts equal keys in an ordered map and lets frequencyTable
    // sort and print the groups. records receives the number of matches, not of groups.
    bool frequencies(GroupBy by,
                     const QString& label,
                     int league,
                     const QString& filter,
                     const QVariantList& filterParams,
                     const TMatchRange& range,
                     QString& html,
                     int& records,
                     QString* error)
    {
        Statement st = leagueRows(league, filter, filterParams, range);
        std::map<std::pair<int64_t, int64_t>, int> counts;
        int total = 0;
        while (st.next()) {
            const int64_t w = st.int64(2);
            const int64_t l = st.int64(3);
            std::pair<int64_t, int64_t> key;
            // A match of 2:1 gives the key (2, 1) as a score, 3 as a sum, 1 as a difference, 2 as
            // home goals and 1 as away goals. A 0:2 gives the difference -2, which is a group of
            // its own apart from 2.
            switch (by) {
            case GroupBy::Score:
                key = {w, l};
                break;
            case GroupBy::Result310:
                key = {st.int64(4), 0};
                break;
            case GroupBy::GoalSum:
                key = {w + l, 0};
                break;
            case GroupBy::GoalDiff:
                key = {w - l, 0};
                break;
            case GroupBy::HostGoals:
                key = {w, 0};
                break;
            case GroupBy::VisitGoals:
                key = {l, 0};
                break;
            }
            // A new key starts at 0 in the map, so its first match makes it 1. Adding to total in
            // the same step keeps it equal to the sum of all groups.
            ++counts[key];
            ++total;
        }
        if (st.failed(error)) {
            return false;
        }
        std::vector<TGroup> groups;
        for (const auto& [key, count] : counts) {
            // Only the score prints both parts of the key, joined by a colon; the other tables
            // would otherwise show a meaningless ":0".
            const QString text = by == GroupBy::Score ? QString::number(key.first) + u':' + QString::number(key.second)
                                                      : QString::number(key.first);
            groups.push_back({key, text, count});
        }
        html = frequencyTable(label, std::move(groups), total);
        records = total;
        return true;
    }

    // ------------------------------------------------------------ team goals

    struct TTeamGoals
    {
        int team = 0;
        QString name;
        // 0, 1, 2, 3 or more goals.
        std::array<int, 4> home{};
        std::array<int, 4> away{};
        int64_t total = 0;
    };

    // Counts each match twice, once for each side, and prints one row per team. scored chooses
    // between goals made and goals let in; the same flag picks the captions, so figures and
    // headings stay in step.
    bool teamGoals(bool scored, int league, const TMatchRange& range, QString& html, int& records, QString* error)
    {
        Statement st = leagueRows(league, QString(), {}, range);
        // Teams in order of their first match; the map finds a team's row.
        std::vector<TTeamGoals> teams;
        // Holds positions and not pointers, because a growing vector may move its elements.
        QHash<int, size_t> index;
        const auto count = [&](int team, bool atHome, int64_t goals) {
            auto it = index.find(team);
            if (it == index.end()) {
                it = index.insert(team, teams.size());
                teams.push_back({team, QString(), {}, {}, 0});
            }
            // The reference is taken after the possible push_back, which could have made an
            // earlier one invalid. Three or more goals share the last slot while total keeps the
            // real number: 5 goals at home add 1 to home[3] and 5 to total.
            TTeamGoals& t = teams[*it];
            (atHome ? t.home : t.away)[size_t(std::clamp<int64_t>(goals, 0, 3))] += 1;
            t.total += goals;
        };
        while (st.next()) {
            const int host = int(st.int64(0));
            const int visit = int(st.int64(1));
            const int64_t w = st.int64(2);
            const int64_t l = st.int64(3);
            // For a 2:1 match the host gets 2 and the visitor 1 when scored is set, and the host 1
            // and the visitor 2 when it is not.
            count(host, true, scored ? w : l);
            count(visit, false, scored ? l : w);
        }
        if (st.failed(error)) {
            return false;
        }
        // Names are filled in afterwards with one query over all teams instead of one per team.
        // Teams that did not play are passed over, and a team without an entry in FT_Teams keeps
        // its row with an empty name.
        Statement names = dmLottery().OpenQuery(QStringLiteral("SELECT TeamID, TeamSimpName FROM FT_Teams"));
        while (names.next()) {
            const auto it = index.constFind(int(names.int64(0)));
            if (it != index.constEnd()) {
                teams[*it].name = names.text(1);
            }
        }
        if (names.failed(error)) {
            return false;
        }

        const QStringList groups = scored ? QStringList{QStringLiteral("进球数"),
                                                        QStringLiteral("主场进球"),
                                                        QStringLiteral("客场进球"),
                                                        QStringLiteral("总进球")}
                                          : QStringList{QStringLiteral("失球数"),
                                                        QStringLiteral("主场失球"),
                                                        QStringLiteral("客场失球"),
                                                        QStringLiteral("总失球")};
        QString header = QStringLiteral("<tr align=\"center\" bgcolor=\"#F3F3F3\">"
                                        "<td nowrap rowspan=\"2\" height=\"24\"><b>球队</b></td>");
        // Three groups of four columns, with the team in front and the total behind, make the 14
        // columns that noRecordRow is given below. The team and total cells span both header
        // lines, so the second line holds just the twelve goal captions.
        for (int g = 0; g < 3; ++g) {
            header += QStringLiteral("<td nowrap colspan=\"4\"><b>") + groups[g] + QStringLiteral("</b></td>");
        }
        header += QStringLiteral("<td nowrap rowspan=\"2\"><b>") + groups[3] + QStringLiteral("</b></td></tr>") +
                  TShareFunc::CrLf;
        header += QStringLiteral("<tr align=\"center\" bgcolor=\"#F3F3F3\">");
        for (int g = 0; g < 3; ++g) {
            for (const char* n : {"0", "1", "2", "3+"}) {
                header += QStringLiteral("<td nowrap><b>") + QLatin1StringView(n) + QStringLiteral("</b></td>");
            }
        }
        header += QStringLiteral("</tr>") + TShareFunc::CrLf;

        // Here the record count is the number of teams, and it is set before the empty case so
        // that this reports 0.
        records = int(teams.size());
        if (teams.empty()) {
            html = header + noRecordRow(14);
            return true;
        }
        QString rows = header;
        for (const TTeamGoals& t : teams) {
            rows += QStringLiteral("<tr align=\"center\"><td nowrap height=\"20\">") + TStatPage::Escape(t.name) +
                    QStringLiteral("</td>") + TShareFunc::CrLf;
            // The first four cells add home and away slot by slot, so a team with home {2, 1, 0,
            // 0} and away {1, 0, 0, 3} shows 3, 1, 0, 3.
            for (size_t k = 0; k < 4; ++k) {
                rows += colouredCell(QString::number(t.home[k] + t.away[k]), "#FF0000");
            }
            for (size_t k = 0; k < 4; ++k) {
                rows += colouredCell(QString::number(t.home[k]), "#0000FF");
            }
            for (size_t k = 0; k < 4; ++k) {
                rows += colouredCell(QString::number(t.away[k]), "#0000FF");
            }
            rows += colouredCell(QString::number(t.total), "#FF0000") + QStringLiteral("</tr>") + TShareFunc::CrLf;
        }
        html = rows + header;
        return true;
    }

    bool isLeague(int league)
    {
        const std::vector<int>& all = TChipAssistTables::Leagues();
        return std::find(all.begin(), all.end(), league) != all.end();
    }

} // namespace

TMatchRange TMatchRange::AllSeasons()
{
    return {};
}

TMatchRange TMatchRange::Season(int seasonYear)
{
    TMatchRange r;
    r.kind = Kind::Season;
    r.seasonYear = seasonYear;
    return r;
}

TMatchRange TMatchRange::Dates(double startDay, double endDay)
{
    TMatchRange r;
    r.kind = Kind::Dates;
    r.startDay = startDay;
    r.endDay = endDay;
    return r;
}

// Appends to params without clearing it. Call it once per statement, after the values of all
// earlier placeholders are in the list, and put the returned text behind those placeholders.
QString TMatchRange::Condition(QVariantList& params) const
{
    switch (kind) {
    case Kind::All:
        return QString();
    case Kind::Season:
        params << seasonYear;
        return QStringLiteral(" AND (LeagueSeason = ?)");
    // The upper bound is exclusive. An end day of 45000.75 is floored to 45000 and raised to
    // 45001, so a match late on day 45000 still counts and one at midnight of the next day does
    // not.
    case Kind::Dates:
        // Dates are stored as text "yyyy-MM-dd HH:mm:ss": the end day is counted whole.
        params << DayNumber::toDateText(startDay) << DayNumber::toDateText(std::floor(endDay) + 1);
        return QStringLiteral(" AND (MatchDate >= ? AND MatchDate < ?)");
    }
    return QString();
}

const std::vector<int>& TChipAssistTables::Leagues()
{
    // Build reads the league from the last two digits of the id, so each number here has to stay
    // below 100.
    static const std::vector<int> leagues{1, 2, 3, 4, 21};
    return leagues;
}

// Tries the match lists first, then the two score tables of a fixture, then the league tables. An
// id that fits none returns true with empty html, so a caller tells it from a failed read by the
// return value.
bool TChipAssistTables::Build(
    int id, const TTeamVs* match, const TMatchRange& range, QString& html, QString* error, int* records)
{
    html.clear();
    int count = 0;
    // Refers to the caller's counter if there is one and to the local otherwise, so the helpers
    // can write a count without testing for null.
    int& found = records ? *records : count;
    found = 0;
    // Without a match of the issue the table has no records, and says so as an empty league does.
    if (id >= 1 && id <= 29) {
        if (!match) {
            html = listHeader() + noRecordRow(9);
            return true;
        }
        return matchList(id, *match, range, html, found, error);
    }
    if (id == ScoreHostHome || id == ScoreVisitAway) {
        if (!match) {
            html = frequencyTable(QStringLiteral("比分"), {}, 0);
            return true;
        }
        // The league comes from the fixture, so these tables count only the team's matches in that
        // league, at its own ground for the host and away for the visitor.
        const bool host = id == ScoreHostHome;
        return frequencies(GroupBy::Score,
                           QStringLiteral("比分"),
                           match->MatchType,
                           host ? QStringLiteral(" AND HostTeam = ?") : QStringLiteral(" AND VisitTeam = ?"),
                           {host ? match->HostTeam : match->VisitTeam},
                           range,
                           html,
                           found,
                           error);
    }
    // A league id is the table kind plus the league: 2304 splits into league 4 and kind 2300, and
    // 2121 into league 21 and kind 2100. An id such as 2005 ends here because 5 is not in
    // Leagues().
    const int league = id % 100;
    if (id < LeagueScore || id >= TeamConceded + 100 || !isLeague(league)) {
        return true;
    }
    switch (id - league) {
    case LeagueScore:
        return frequencies(GroupBy::Score, QStringLiteral("比分"), league, QString(), {}, range, html, found, error);
    case League310:
        return frequencies(
            GroupBy::Result310, QStringLiteral("310结果"), league, QString(), {}, range, html, found, error);
    case LeagueGoalSum:
        return frequencies(
            GroupBy::GoalSum, QStringLiteral("进球和"), league, QString(), {}, range, html, found, error);
    case LeagueGoalDiff:
        return frequencies(
            GroupBy::GoalDiff, QStringLiteral("进球差"), league, QString(), {}, range, html, found, error);
    case LeagueHostGoals:
        return frequencies(
            GroupBy::HostGoals, QStringLiteral("主场进球"), league, QString(), {}, range, html, found, error);
    case LeagueVisitGoals:
        return frequencies(
            GroupBy::VisitGoals, QStringLiteral("客场进球"), league, QString(), {}, range, html, found, error);
    case TeamScored:
        return teamGoals(true, league, range, html, found, error);
    case TeamConceded:
        return teamGoals(false, league, range, html, found, error);
    default:
        return true;
    }
}

bool TChipAssistTables::IsTeamValueId(int id)
{
    // For 100012 the offset 12 gives x 1 and y 2. The lower limit is tested separately because an
    // id under the base makes the offset negative.
    const int x = (id - TeamValueBase) / 10;
    const int y = (id - TeamValueBase) % 10;
    if (id < TeamValueBase || x < 1 || x > 4) {
        return false;
    }
    // Only the result kind has all four team choices; the goal kinds stop at 2, so 100013 is
    // accepted and 100023 is not.
    return x == 1 ? y >= 1 && y <= 4 : y == 1 || y == 2;
}

// Looks at the last digit alone, since the kind of value does not change which matches are listed:
// 100012 and 100042 both give VisitAway. It does not test the rest of the id, so check with
// IsTeamValueId first.
int TChipAssistTables::TeamMatchListId(int id)
{
    switch ((id - TeamValueBase) % 10) {
    case 1:
        return HostHome;
    case 2:
        return VisitAway;
    case 3:
        return HostLeague;
    case 4:
        return VisitLeague;
    default:
        return 0;
    }
}

bool TChipAssistTables::TeamValues(
    int id, const TTeamVs& match, const TMatchRange& range, TTeamValues& values, QString* error)
{
    values.clear();
    if (!IsTeamValueId(id)) {
        return true;
    }
    const int x = (id - TeamValueBase) / 10;
    const int y = (id - TeamValueBase) % 10;
    // The odd choices 1 and 3 follow the home team of the fixture, 2 and 4 the visitor.
    const int team = y == 1 || y == 3 ? match.HostTeam : match.VisitTeam;
    QVariantList params;
    QString filter;
    if (y == 1) {
        filter = QStringLiteral("HostTeam = ?");
        params << team;
    } else if (y == 2) {
        filter = QStringLiteral("VisitTeam = ?");
        params << team;
    } else {
        // The brackets are needed because AND binds tighter than OR. Without them the test for
        // played matches would hold only for the home side and the range only for the away side.
        filter = QStringLiteral("(HostTeam = ? OR VisitTeam = ?)");
        params << team << team;
    }
    const QString sql = QStringLiteral("SELECT MatchDate, HostTeam, Winning, Losing, Result310 FROM FT_MatchInfo "
                                       "WHERE Winning >= 0 AND ") +
                        filter + range.Condition(params) + QStringLiteral(" ORDER BY MatchDate, MatchID");
    Statement st = dmLottery().OpenQuery(sql, params);
    while (st.next()) {
        // Decided anew for each row, because choices 3 and 4 mix home and away matches of the
        // team.
        const bool atHome = st.int64(1) == team;
        const int w = int(st.int64(2));
        const int l = int(st.int64(3));
        const int scored = atHome ? w : l;
        const int conceded = atHome ? l : w;
        int value = 0;
        switch (x) {
        case 1: {
            // The stored result is turned round for an away match: a home win of 3 becomes 0 for
            // the visitor, and a 0 becomes 3.
            const int r = int(st.int64(4));
            value = atHome ? r : 3 - r;
            // A draw seen from the away side (3 - 1) is still a draw.
            if (value == 2) {
                value = 1;
            }
            break;
        }
        case 2:
            value = scored;
            break;
        case 3:
            value = conceded;
            break;
        // IsTeamValueId has limited x to 1 to 4, so this is kind 4. The value goes below zero for
        // a defeat: losing 0:2 gives -2.
        default:
            value = scored - conceded;
            break;
        }
        values.push_back({DayNumber::fromDbText(st.text(0)), value});
    }
    // Rows read before the error are dropped, so a chart is not drawn from part of the matches.
    if (st.failed(error)) {
        values.clear();
        return false;
    }
    return true;
}

// Keeps the order of the values, so the points run from the oldest match on. The labels carry no
// year, and matches a year apart can have the same one.
TChartPoints TChipAssistTables::Trend(const TTeamValues& values)
{
    TChartPoints points;
    points.reserve(values.size());
    for (const TTeamValue& v : values) {
        points.push_back({DayNumber::toDate(v.date).toString(QStringLiteral("MMdd")), Currency::fromInt(v.value)});
    }
    return points;
}

TChartPoints TChipAssistTables::Histogram(const TTeamValues& values)
{
    constexpr int Low = -50;
    constexpr int High = 50;
    // One slot for each value from -50 to 50, 101 in all: -50 is at index 0, 0 at 50 and 50 at
    // 100.
    std::array<int, High - Low + 1> counts{};
    for (const TTeamValue& v : values) {
        // Keeps the index inside the array; a value of 51 is left out and not added to the last
        // bar.
        if (v.value >= Low && v.value <= High) {
            ++counts[size_t(v.value - Low)];
        }
    }
    TChartPoints points;
    for (int value = Low; value <= High; ++value) {
        // Values that did not occur give no bar, so neighbouring bars need not be neighbouring
        // values: 0 and 3 stand side by side if 1 and 2 are missing.
        if (const int n = counts[size_t(value - Low)]) {
            points.push_back({QString::number(value), Currency::fromInt(n)});
        }
    }
    return points;
}
