/*
 * Reads and writes FL_Issue and the tables that carry an issue number, all through dmLottery().
 * Issue numbers are bound and compared as text, closing times as datetime(EndTime) against a text
 * made by DayNumber. Import and deletion touch several tables, so they hold a TransactionGuard and
 * return before its commit when a statement fails. The statistics entry points calculate nothing
 * themselves: they run, in a fixed order, the hooks that SetStatisticsHook has put into
 * LotteryState.
 */
#include "data/LotIssue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

#include "data/DayNumber.h"
#include "data/LotteryModule.h"
#include "data/LotterySchema.h"
#include "engine/base/ShareFunc.h"

namespace {

    // Length of the result without surrounding blanks and line breaks.
    const QString TrimmedResultLength = QStringLiteral("length(trim(Result, char(32, 9, 10, 13)))");

    const QString NotDrawn = QStringLiteral("(Result IS NULL OR Result = '')");

    // Odds the match service could mean: positive and below 10,000 (stored scaled by 10,000).
    bool isSaneOdds(const QJsonValue& v)
    {
        const double x = v.toDouble();
        return v.isDouble() && std::isfinite(x) && x > 0 && x < 10000;
    }

    // The win, draw and loss odds of a match, each with two decimals and "#"; zeros when it has
    // none, or when one of them is no odds (then *skipped is set).
    QString oddsGroup(const QJsonValue& match, bool* skipped)
    {
        *skipped = false;
        const QJsonArray odds = match.toObject().value(QLatin1StringView("odds")).toArray();
        for (const QJsonValue& entry : odds) {
            const QJsonObject o = entry.toObject();
            // The default of -1 keeps an entry without "i" from matching. The first entry that
            // does match decides; later ones are not looked at.
            if (o.value(QLatin1StringView("i")).toDouble(-1) != 42) {
                continue;
            }
            const QJsonArray f = o.value(QLatin1StringView("f")).toArray();
            // A wrong number of values counts as having no odds, so *skipped stays false; only
            // three values with a bad one among them set it.
            if (f.size() != 3) {
                break;
            }
            if (!std::all_of(f.begin(), f.end(), isSaneOdds)) {
                *skipped = true;
                break;
            }
            // The values 1.5, 3.4 and 6 become "1.50#3.40#6.00#", the layout ParseOdds splits
            // again.
            QString group;
            for (const QJsonValue& v : f) {
                group += QString::number(v.toDouble(), 'f', 2) + u'#';
            }
            return group;
        }
        return QStringLiteral("0.00#0.00#0.00#");
    }

    bool runStep(TStatisticsStep step, bool rebuild)
    {
        const TStatisticsHook& hook = LotteryState().StatisticsHooks[size_t(step)];
        const TStatisticsRun& run = rebuild ? hook.Rebuild : hook.Update;
        // A step nobody has registered counts as done, so the remaining steps still run.
        return !run || run();
    }

    // The condition is appended directly to the table name, so it has to begin with a blank. An
    // empty condition clears all three tables completely.
    bool deleteIssueRows(const QString& where, const QVariantList& params)
    {
        TdmLottery& dm = dmLottery();
        TransactionGuard tx(dm.conShare());
        if (!tx.isActive()) {
            dm.SetLastError(dm.conShare().lastError());
            return false;
        }
        for (const char* table : {"FL_LossRatio", "FL_MediaCommend", "FL_Player"}) {
            if (!dm.ExecSQL(QStringLiteral("DELETE FROM %1%2").arg(QLatin1StringView(table), where), params)) {
                return false;
            }
        }
        if (!tx.commit()) {
            dm.SetLastError(dm.conShare().lastError());
            return false;
        }
        return true;
    }

} // namespace

double TLotIssueOne::GetEndTime(const QString& issue)
{
    const QString text =
        dmLottery().QueryString(QStringLiteral("SELECT EndTime FROM FL_Issue WHERE LotIssue = ?"), QString(), {issue});
    return DayNumber::fromDbText(text);
}

QString TLotIssueOne::GetIssueList(bool all)
{
    QStringList issues;
    if (all) {
        issues = dmLottery().QueryColumnValues(QStringLiteral("SELECT LotIssue FROM FL_Issue ORDER BY LotIssue DESC"));
    } else {
        // The bound is the start of today, so an issue that closed earlier today is still listed.
        issues = dmLottery().QueryColumnValues(
            QStringLiteral("SELECT LotIssue FROM FL_Issue WHERE datetime(EndTime) >= ? ORDER BY LotIssue DESC"),
            {DayNumber::toDbText(DayNumber::today())});
    }
    for (QString& issue : issues) {
        issue = issue.trimmed();
    }
    return TdmAdoBase::JoinValues(issues, TShareFunc::CrLf);
}

QString TLotIssueOne::GetCurrentIssue(double date)
{
    if (date == 0) {
        date = DayNumber::today();
    }
    // The earliest closing time wins, and the lower issue number when two close together.
    return dmLottery()
        .QueryString(QStringLiteral("SELECT LotIssue FROM FL_Issue WHERE datetime(EndTime) >= ? "
                                    "ORDER BY datetime(EndTime), LotIssue LIMIT 1"),
                     QString(),
                     {DayNumber::toDbText(date)})
        .trimmed();
}

QString TLotIssueOne::GetPrevIssue(const QString& issue)
{
    // Text order also holds across the turn of a year: the highest text below "2024001" can be
    // "2023150".
    return dmLottery().QueryString(
        QStringLiteral("SELECT MAX(LotIssue) FROM FL_Issue WHERE LotIssue < ?"), QString(), {issue});
}

QString TLotIssueOne::GetDrawnResults(const QString& issue, bool withSecond)
{
    // Trimming serves the length test alone; the result is returned as it is stored. The blanks
    // are named because SQLite's plain trim() removes only spaces. The limit of 13 also admits a
    // result that lacks its last character.
    QString sql = QStringLiteral("SELECT Result, Result2 FROM FL_Issue WHERE %1 >= 13").arg(TrimmedResultLength);
    QVariantList params;
    if (!issue.isEmpty()) {
        sql += QStringLiteral(" AND LotIssue < ?");
        params.append(issue);
    }
    sql += QStringLiteral(" ORDER BY LotIssue");
    TdmLottery& dm = dmLottery();
    Statement st = dm.OpenQuery(sql, params);
    QStringList lines;
    while (st.next()) {
        lines.append(withSecond ? st.text(0) + QStringLiteral(" + ") + st.text(1) : st.text(0));
    }
    // An error part way drops the lines read so far, so a caller cannot take a shortened history
    // for the full one.
    if (st.hasError()) {
        dm.SetLastError(st.errorString());
        return QString();
    }
    return TdmAdoBase::JoinValues(lines, TShareFunc::CrLf);
}

QString TLotIssueOne::GetLatestResult()
{
    // Unlike GetDrawnResults this asks for 14 characters, so a 13-character result is passed over
    // in favour of an earlier full one.
    return dmLottery().QueryString(QStringLiteral("SELECT Result FROM FL_Issue WHERE %1 >= 14 "
                                                  "ORDER BY datetime(EndTime) DESC, LotIssue DESC LIMIT 1")
                                       .arg(TrimmedResultLength),
                                   QString());
}

QString TLotIssueOne::GetIssueResult(const QString& issue, int stepsBack)
{
    // The existence test is needed because "LotIssue <= ?" would quietly start at the next lower
    // issue for an unknown number. A negative step is refused because SQLite treats a negative
    // OFFSET as 0, which would return the issue itself.
    if (stepsBack < 0 || !IssueExists(issue)) {
        return QString();
    }
    // With issues 2024001 to 2024003, asking for "2024003" and 2 steps skips two rows and gives
    // the result of 2024001.
    return dmLottery().QueryString(
        QStringLiteral("SELECT Result FROM FL_Issue WHERE LotIssue <= ? ORDER BY LotIssue DESC LIMIT 1 OFFSET ?"),
        QString(),
        {issue, stepsBack});
}

TLotIssueInfo TLotIssueOne::GetIssueInfo(const QString& issue, bool withSecond)
{
    TLotIssueInfo info;
    info.LotIssue = issue;
    TdmLottery& dm = dmLottery();
    Statement st = dm.OpenQuery(QStringLiteral("SELECT EndTime, Result, Result2, Sale, Bonus1, Bonus2, Bonus3, "
                                               "Count1, Count2, Count3, Memo FROM FL_Issue WHERE LotIssue = ?"),
                                {issue});
    // A missing issue and a failed statement return the same record; only the failure sets the
    // error message.
    if (!st.next()) {
        if (st.hasError()) {
            dm.SetLastError(st.errorString());
        }
        return info;
    }
    info.EndTime = DayNumber::fromDbText(st.text(0));
    info.Result = st.text(1);
    // Result2 is selected either way, which keeps the column numbers below the same for both
    // cases.
    if (withSecond) {
        info.Result2 = st.text(2);
    }
    info.Sale = st.int64(3);
    info.Bonus1 = st.int64(4);
    info.Bonus2 = st.int64(5);
    info.Bonus3 = st.int64(6);
    info.Count1 = st.int64(7);
    info.Count2 = st.int64(8);
    info.Count3 = st.int64(9);
    info.Memo = st.text(10);
    return info;
}

int TLotIssueOne::GetNextIssueNo(const QDate& today)
{
    const QString highest = dmLottery().QueryString(QStringLiteral("SELECT MAX(LotIssue) FROM FL_Issue"), QString());
    bool ok = false;
    int number = highest.trimmed().toInt(&ok);
    // With no usable number the count starts at 2019000. The year test below treats it like any
    // other number, so in a year other than 2019 the answer is that year's first number.
    if (!ok) {
        number = 2019000;
    }
    ++number;
    const QString year = QString::number(today.year());
    // If the highest issue is 2024150, a day in 2024 gives 2024151. A day in 2025 finds that
    // 2024151 does not begin with "2025" and gives 2025001.
    if (!QString::number(number).startsWith(year)) {
        number = today.year() * 1000 + 1;
    }
    return number;
}

bool TLotIssueOne::IssueExists(const QString& issue)
{
    return !dmLottery().QueryIsEmpty(QStringLiteral("SELECT 1 FROM FL_Issue WHERE LotIssue = ?"), {issue});
}

int TLotIssueOne::ImportIssueJson(int issueNo, const QJsonArray& matches, TIssueImportSkips* skips)
{
    if (skips) {
        *skips = TIssueImportSkips{};
    }
    if (matches.isEmpty() || issueNo <= 0) {
        return 0;
    }
    TdmLottery& dm = dmLottery();
    const QString issue = QString::number(issueNo);
    const int matchCount = CurLotInfo().MatchCount;

    // The first match's day becomes the closing time of the whole issue. It is checked before the
    // transaction opens, so a bad date leaves an issue already stored as it was.
    const QString day = matches.first().toObject().value(QLatin1StringView("b_date")).toString();
    bool dayOk = false;
    const double endTime = DayNumber::fromDbText(day, &dayOk);
    // A date far from the lottery's years is damage, and one past 9999 could not be read back.
    const int year = dayOk ? DayNumber::toDate(endTime).year() : 0;
    if (!dayOk || year < MinIssueYear || year > MaxIssueYear) {
        dm.SetLastError(QStringLiteral("第一场比赛的日期“%1”无效").arg(day));
        return 0;
    }

    TransactionGuard tx(dm.conShare());
    if (!tx.isActive()) {
        dm.SetLastError(dm.conShare().lastError());
        return 0;
    }
    // Only the odds of company 1 are removed; those of other companies stay with the issue. The
    // issue row goes as a whole, and the new one sets just number, closing time and match list, so
    // a result stored earlier does not survive a repeated import.
    if (!dm.ExecSQL(QStringLiteral("DELETE FROM FL_LossRatio WHERE LotIssue = ? AND PubCompany = 1"), {issue}) ||
        !dm.ExecSQL(QStringLiteral("DELETE FROM FL_Player WHERE LotIssue = ?"), {issue}) ||
        !dm.ExecSQL(QStringLiteral("DELETE FROM FL_Issue WHERE LotIssue = ?"), {issue})) {
        return 0;
    }

    // The complete list is kept, including matches beyond matchCount. GetIssueMatchesJson reads it
    // back.
    const QString memo = QString::fromUtf8(QJsonDocument(matches).toJson(QJsonDocument::Compact));
    if (!dm.ExecSQL(QStringLiteral("INSERT INTO FL_Issue (LotIssue, EndTime, Memo) VALUES (?, ?, ?)"),
                    {issue, DayNumber::toDbText(endTime), memo})) {
        return 0;
    }

    // With a matchCount of 14, a list of 16 is cut to 14 fixtures, while a list of 10 yields 10
    // fixtures and four groups of zeros from the second loop.
    const int used = std::min<int>(int(matches.size()), matchCount);
    QString odds;
    for (int i = 0; i < used; ++i) {
        const QJsonObject match = matches.at(i).toObject();
        if (!dm.ExecSQL(QStringLiteral("INSERT INTO FL_Player (LotIssue, ItemID, MatchID, HostTeam, VisitTeam) "
                                       "VALUES (?, ?, 0, ?, ?)"),
                        {issue,
                         i + 1,
                         match.value(QLatin1StringView("hometeam")).toString(),
                         match.value(QLatin1StringView("awayteam")).toString()})) {
            return 0;
        }
        bool skipped = false;
        // A match with refused odds still adds its group of zeros, so the matches after it keep
        // their places in the text.
        odds += oddsGroup(matches.at(i), &skipped);
        if (skipped && skips) {
            ++skips->odds;
        }
    }
    // ParseOdds finds a match by its position in the text, so the text is filled up to matchCount
    // groups.
    for (int i = used; i < matchCount; ++i) {
        odds += QStringLiteral("0.00#0.00#0.00#");
    }

    if (!dm.ExecSQL(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio, PubDate) "
                                   "VALUES (?, 1, ?, ?)"),
                    {issue, odds, DayNumber::toDateText(DayNumber::today())})) {
        return 0;
    }
    // The number is returned only once the commit has succeeded, so a nonzero return means the
    // issue is stored.
    if (!tx.commit()) {
        dm.SetLastError(dm.conShare().lastError());
        return 0;
    }
    return issueNo;
}

QString TLotIssueOne::GetNextIssue(const QString& issue)
{
    return dmLottery().QueryString(
        QStringLiteral("SELECT MIN(LotIssue) FROM FL_Issue WHERE LotIssue > ?"), QString(), {issue});
}

QString TLotIssueOne::GetResultsBefore(const QString& issue)
{
    return dmLottery().QueryColumnText(
        QStringLiteral("SELECT Result FROM FL_Issue WHERE LotIssue < ? ORDER BY LotIssue DESC"),
        TShareFunc::CrLf,
        false,
        {issue});
}

SqlQuery TLotIssueOne::GetDrawnRangeSQL(const QString& issueA, const QString& issueB)
{
    // Two equal numbers take the descending branch, which selects the same single issue.
    const bool ascending = issueA < issueB;
    SqlQuery query;
    query.sql = QStringLiteral("SELECT * FROM FL_Issue WHERE Result <> '' AND Result IS NOT NULL "
                               "AND LotIssue >= ? AND LotIssue <= ? ORDER BY LotIssue");
    if (ascending) {
        query.params = {issueA, issueB};
    } else {
        query.sql += QStringLiteral(" DESC");
        // The lower number must be bound first, because the condition is ">= ? AND <= ?". For A =
        // "2024010" and B = "2024001" the binding is 2024001, 2024010 and the rows run from
        // 2024010 downwards.
        query.params = {issueB, issueA};
    }
    return query;
}

QString TLotIssueOne::GetIssuesBetween(double dateFrom, double dateTo)
{
    // Both ends count to the time of day. A dateTo without a fraction means 00:00, so an issue
    // closing at 15:00 on that day is left out.
    return dmLottery().QueryColumnText(
        QStringLiteral("SELECT LotIssue FROM FL_Issue WHERE datetime(EndTime) >= ? AND datetime(EndTime) <= ? "
                       "ORDER BY datetime(EndTime) DESC, LotIssue DESC"),
        QStringLiteral("\r"),
        false,
        {DayNumber::toDbText(dateFrom), DayNumber::toDbText(dateTo)});
}

double TLotIssueOne::GetFirstUndrawnEndTime()
{
    const double today = DayNumber::today();
    const QString text =
        dmLottery().QueryString(QStringLiteral("SELECT EndTime FROM FL_Issue WHERE %1 AND datetime(EndTime) > ? "
                                               "ORDER BY datetime(EndTime) LIMIT 1")
                                    .arg(NotDrawn),
                                QString(),
                                {DayNumber::toDbText(today - 30)});
    bool ok = false;
    // The flag decides, not the value: when no row is found the text is empty, it does not parse,
    // and today is returned.
    const double endTime = DayNumber::fromDbText(text, &ok);
    return ok ? endTime : today;
}

QString TLotIssueOne::GetLastMediaIssue()
{
    return dmLottery().QueryString(QStringLiteral("SELECT MAX(LotIssue) FROM FL_MediaCommend WHERE FsCount > 0"),
                                   QString());
}

QString TLotIssueOne::GetLastFixtureIssue()
{
    return dmLottery().QueryString(QStringLiteral("SELECT MAX(LotIssue) FROM FL_Player"), QString());
}

double TLotIssueOne::GetIssueEndTime(const QString& issue)
{
    return GetEndTime(issue);
}

QString TLotIssueOne::GetMaxIssue(const QString& table)
{
    // A table name cannot be bound as a parameter, so the caller's text is first looked up in the
    // schema and only the name found there enters the statement.
    const QString name = LotterySchema::CanonicalTableName(table);
    if (name.isEmpty() || !LotterySchema::HasIssueColumn(name)) {
        dmLottery().SetLastError(QStringLiteral("%1 不是保存期号的数据表").arg(table));
        return QString();
    }
    // The name is one of the schema's own, never the caller's text.
    return dmLottery().QueryString(QStringLiteral("SELECT MAX(LotIssue) FROM %1").arg(name), QString());
}

QString TLotIssueOne::GetIssuesAwaitingResult(double now)
{
    if (now == 0) {
        now = DayNumber::now();
    }
    // Day numbers count in days, so a now of 45000.5 gives a bound of 44999.5.
    return dmLottery().QueryColumnText(
        QStringLiteral("SELECT LotIssue FROM FL_Issue WHERE %1 AND datetime(EndTime) < ? ORDER BY LotIssue")
            .arg(NotDrawn),
        TShareFunc::CrLf,
        false,
        {DayNumber::toDbText(now - 1.0)});
}

QJsonArray TLotIssueOne::GetIssueMatchesJson(const QString& issue)
{
    const QString memo =
        dmLottery().QueryString(QStringLiteral("SELECT Memo FROM FL_Issue WHERE LotIssue = ?"), QString(), {issue});
    if (memo.trimmed().isEmpty()) {
        return QJsonArray();
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(memo.toUtf8(), &error);
    // Well-formed JSON with an object at the top is turned away too, since callers expect a list
    // of matches.
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        return QJsonArray();
    }
    return doc.array();
}

bool TLotIssueOne::SetIssueResult(const QString& issue, const QString& result)
{
    TdmLottery& dm = dmLottery();
    if (!dm.ExecSQL(QStringLiteral("UPDATE FL_Issue SET Result = ? WHERE LotIssue = ?"), {result, issue})) {
        return false;
    }
    // An UPDATE that matches no row still succeeds, so the change count is what reveals an unknown
    // issue. It has to be read before another statement changes data on this connection.
    if (dm.conShare().changes() == 0) {
        dm.SetLastError(QStringLiteral("没有期号 %1").arg(issue));
        return false;
    }
    return true;
}

bool TLotIssue::RebuildStatistics()
{
    for (TStatisticsStep step :
         {TStatisticsStep::MediaHits, TStatisticsStep::OddsStats, TStatisticsStep::MatchResults}) {
        // The first failing step ends the run. Steps that ran before it are not undone here.
        if (!runStep(step, true)) {
            return false;
        }
    }
    return true;
}

bool TLotIssue::UpdateStatistics()
{
    for (TStatisticsStep step :
         {TStatisticsStep::MediaHits, TStatisticsStep::OddsStats, TStatisticsStep::MatchResults}) {
        // Same steps and order as RebuildStatistics, but with the Update hook of each step.
        if (!runStep(step, false)) {
            return false;
        }
    }
    return true;
}

void TLotIssue::SetStatisticsHook(TStatisticsStep step, TStatisticsRun rebuild, TStatisticsRun update)
{
    // Registering again replaces both functions of the step. Either may be empty, which runStep
    // treats as success.
    TStatisticsHook& hook = LotteryState().StatisticsHooks[size_t(step)];
    hook.Rebuild = std::move(rebuild);
    hook.Update = std::move(update);
}

TArrTeamVs TLotIssue::GetTeamVsList(const QString& issue)
{
    TArrTeamVs list;
    TdmLottery& dm = dmLottery();
    // The LEFT JOIN keeps fixtures whose match is not in the archive; their league and team
    // columns are then NULL. HostTeam and VisitTeam are names in FL_Player but numbers in
    // FT_MatchInfo, so the aliases must not be swapped.
    Statement st = dm.OpenQuery(
        QStringLiteral("SELECT p.ItemID, p.MatchID, p.HostTeam, p.VisitTeam, m.MatchType, m.HostTeam, m.VisitTeam "
                       "FROM FL_Player AS p LEFT JOIN FT_MatchInfo AS m ON m.MatchID = p.MatchID "
                       "WHERE p.LotIssue = ? ORDER BY p.ItemID"),
        {issue});
    while (st.next()) {
        TTeamVs t;
        t.ItemID = int(st.int64(0));
        t.MatchID = int(st.int64(1));
        t.sHostTeam = st.text(2);
        t.sVisitTeam = st.text(3);
        t.MatchType = int(st.int64(4));
        t.HostTeam = int(st.int64(5));
        t.VisitTeam = int(st.int64(6));
        list.push_back(std::move(t));
    }
    // A partial list is discarded, because callers would show its missing positions as matches
    // without teams.
    if (st.hasError()) {
        dm.SetLastError(st.errorString());
        return {};
    }
    return list;
}

bool TLotIssue::DeleteIssueData(const QString& issue)
{
    return deleteIssueRows(QStringLiteral(" WHERE LotIssue = ?"), {issue});
}

bool TLotIssue::DeleteAllIssueData()
{
    // No condition at all: the rows of every issue go, while FL_Issue itself is left alone.
    return deleteIssueRows(QString(), {});
}
