/*
 * Builds the SQL for statistics on bookmakers' odds and on media tips, and condenses the rows that
 * come back. A query method joins a fixed SELECT with optional range limits and an ORDER BY chosen
 * by index; values travel as bound parameters, while column expressions are pasted into the text.
 * TStatTable::Load runs a query and copies its rows into memory. The Summarize methods and
 * FromAggregate then read cells by column name, so a column or alias renamed in a SELECT must be
 * renamed there too.
 */
#include "analysis/OddsMediaStat.h"

#include "data/LotIssue.h"
#include "data/LotteryModule.h"

namespace {

    // An entry's place in the list is the sort index that OrderBy receives, so inserting or moving
    // an entry changes what an index means.
    TStatSorts sorts(std::initializer_list<std::pair<const char16_t*, const char*>> list)
    {
        TStatSorts s;
        for (const auto& [caption, expression] : list) {
            s.push_back({QString::fromUtf16(caption), QString::fromLatin1(expression)});
        }
        return s;
    }

    // Appends an inclusive range, for example "Min(x)>=? AND Min(x)<=? ", and binds min before max
    // to match the two marks. The trailing space lets the next piece of SQL follow directly; the
    // keyword in front, AND or HAVING, is left to the caller.
    void
    addRange(QString& sql, QVariantList& params, const QString& expression, const QVariant& min, const QVariant& max)
    {
        sql += expression + QStringLiteral(">=? AND ") + expression + QStringLiteral("<=? ");
        params << min << max;
    }

    // An unset range becomes an empty list and a set one a list of one, so callers can loop over
    // the result or pass it on without testing it.
    std::vector<TStatLimit> rangeLimit(const QString& expression, const std::optional<std::pair<double, double>>& r)
    {
        if (!r) {
            return {};
        }
        return {{expression, r->first, r->second}};
    }

    // A NULL or non-numeric cell reads as 0, and so does the invalid value that TStatTable::value
    // returns for an unknown column.
    int intValue(const QVariant& v)
    {
        return int(v.toLongLong());
    }

    // Averages of tips divide as reals: 7 single bets over 2 tips is 3.5, not 3.
    const QString MediaCountAvg = QStringLiteral("CAST(Sum(FsCount) AS REAL)/Count(MediaName)");

} // namespace

// ---------------------------------------------------------------- TStatTable

int TStatTable::column(const QString& name) const
{
    // Letter case is ignored, and of two columns with the same name the first one wins.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) {
            return int(i);
        }
    }
    return -1;
}

// A row past the end or an unknown column gives an invalid QVariant rather than an error, so a
// misspelt name shows up only as zeros and empty texts in the summaries.
QVariant TStatTable::value(size_t row, const QString& name) const
{
    const int c = column(name);
    return row < rows.size() && c >= 0 ? rows[row].value(c) : QVariant();
}

bool TStatTable::Load(const SqlQuery& query, TStatTable& table, QString* error)
{
    // Cleared before the query is opened, so a failure leaves an empty table and not the rows of
    // an earlier query.
    table = TStatTable();
    Statement st = dmLottery().OpenQuery(query);
    if (!st.isValid()) {
        if (error) {
            *error = st.errorString();
        }
        return false;
    }
    // The names are taken before the first row is fetched, so a query without hits still yields
    // its columns.
    for (int c = 0; c < st.columnCount(); ++c) {
        table.columns.append(st.columnName(c));
    }
    while (st.next()) {
        QVariantList row;
        row.reserve(table.columns.size());
        for (int c = 0; c < st.columnCount(); ++c) {
            row.append(st.value(c));
        }
        table.rows.push_back(std::move(row));
    }
    // The loop also ends when fetching breaks off on an error. The rows read so far are then
    // dropped, so a partial result cannot pass for a full one; the column names stay.
    if (st.hasError()) {
        if (error) {
            *error = st.errorString();
        }
        table.rows.clear();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- TStatAggregate

QString TStatAggregate::OrderBy(const TStatSorts& sorts, int sort, bool descending)
{
    if (sorts.empty()) {
        return QString();
    }
    // An index outside the list, such as -1 for no choice, falls back to the first entry. Since
    // the index only picks from the list, the caller's number itself never enters the SQL.
    const TStatSort& s = sort >= 0 && size_t(sort) < sorts.size() ? sorts[size_t(sort)] : sorts.front();
    return QStringLiteral("ORDER BY ") + s.expression + (descending ? QStringLiteral(" DESC") : QString());
}

// Same order as the list, so the position of a caption can be handed back as the sort index.
QStringList TStatAggregate::Captions(const TStatSorts& sorts)
{
    QStringList captions;
    for (const TStatSort& s : sorts) {
        captions.append(s.caption);
    }
    return captions;
}

// The base text must already hold a WHERE condition and end in a space, because each row limit is
// added with AND. It must contain no parameter marks of its own, as the parameter list starts
// empty. The groupBy text brings its own trailing space.
SqlQuery TStatAggregate::Build(const QString& base,
                               const std::vector<TStatLimit>& where,
                               const QString& groupBy,
                               const std::vector<TStatLimit>& having,
                               const TStatSorts& sorts,
                               int sort,
                               bool descending)
{
    SqlQuery q{base, {}};
    // With one limit of each kind the pieces run: base, "AND FL_Issue.Bonus1>=? AND
    // FL_Issue.Bonus1<=? ", "GROUP BY BetName ", "HAVING Count(BetName)>=? AND Count(BetName)<=?
    // ", ORDER BY. The four parameters are appended in the same order as their marks.
    for (const TStatLimit& limit : where) {
        q.sql += QStringLiteral("AND ");
        addRange(q.sql, q.params, limit.expression, limit.min, limit.max);
    }
    q.sql += groupBy;
    // These limits come after the grouping because they test aggregates, which have no value for a
    // single row. Only the first one carries HAVING.
    for (size_t i = 0; i < having.size(); ++i) {
        q.sql += i == 0 ? QStringLiteral("HAVING ") : QStringLiteral("AND ");
        addRange(q.sql, q.params, having[i].expression, having[i].min, having[i].max);
    }
    q.sql += OrderBy(sorts, sort, descending);
    return q;
}

std::optional<double> TStatAggregate::ParseNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

QStringList TStatAggregate::FixtureLabels(const QString& issue, int count)
{
    QStringList labels;
    // Gives at most count labels, fewer when the issue has fewer matches, and none for a count of
    // zero or less.
    for (const TTeamVs& vs : TLotIssue::GetTeamVsList(issue)) {
        if (labels.size() >= count) {
            break;
        }
        // ItemID is padded to two digits, so 3 becomes "[03]". Both team names go in through one
        // call, so a "%" sequence inside the first name is not taken for the place of the second.
        labels.append(
            QStringLiteral("[%1] %2 VS %3").arg(vs.ItemID, 2, 10, QLatin1Char('0')).arg(vs.sHostTeam, vs.sVisitTeam));
    }
    return labels;
}

// ---------------------------------------------------------------- odds

const TStatSorts& TOddsStatQueries::IssueSorts()
{
    static const TStatSorts s = sorts({{u"搏彩公司", "BetName"},
                                       {u"赔率和", "LossRatioAvg"},
                                       {u"一赔命中", "FirstShot"},
                                       {u"二赔命中", "SecondShot"},
                                       {u"三赔命中", "ThirdShot"}});
    return s;
}

const TStatSorts& TOddsStatQueries::CompanySorts()
{
    // The names carry their table because LotIssue exists in both joined tables and would be
    // ambiguous alone.
    static const TStatSorts s = sorts({{u"足彩期号", "FL_Issue.LotIssue"},
                                       {u"赔率和", "FL_LossRatio.LossRatioAvg"},
                                       {u"一赔命中", "FL_LossRatio.FirstShot"},
                                       {u"二赔命中", "FL_LossRatio.SecondShot"},
                                       {u"三赔命中", "FL_LossRatio.ThirdShot"},
                                       {u"一等奖奖金", "FL_Issue.Bonus1"}});
    return s;
}

const TStatSorts& TOddsStatQueries::AggregateSorts()
{
    // Each entry is evaluated for a whole company group, so it has to be the grouping column or an
    // aggregate; a bare FirstShot would have no single value there.
    static const TStatSorts s = sorts({{u"搏彩公司", "BetName"},
                                       {u"提供次数", "Count(BetName)"},
                                       {u"最小赔率和", "Min(LossRatioAvg)"},
                                       {u"最大赔率和", "Max(LossRatioAvg)"},
                                       {u"最小一赔命中", "Min(FirstShot)"},
                                       {u"最大一赔命中", "Max(FirstShot)"},
                                       {u"最小二赔命中", "Min(SecondShot)"},
                                       {u"最大二赔命中", "Max(SecondShot)"},
                                       {u"最小三赔命中", "Min(ThirdShot)"},
                                       {u"最大三赔命中", "Max(ThirdShot)"}});
    return s;
}

SqlQuery TOddsStatQueries::IssueQuery(const QString& issue, int sort, bool descending)
{
    // The join supplies the company's name; odds whose PubCompany has no BetInfo entry drop out of
    // the result.
    return {QStringLiteral("SELECT BetName, LossRatio, PubDate, LossRatioAvg, FirstShot, SecondShot, ThirdShot "
                           "FROM FL_LossRatio, BetInfo WHERE FL_LossRatio.PubCompany = BetInfo.BetID "
                           "AND LotIssue = ? ") +
                TStatAggregate::OrderBy(IssueSorts(), sort, descending),
            {issue}};
}

SqlQuery
TOddsStatQueries::CompanyQuery(int companyId, const QString& start, const QString& end, int sort, bool descending)
{
    // Both issue bounds are inclusive, and the parameters below must keep the order company,
    // start, end of the marks. Rows with an average of 1 or less are left out, so they do not pull
    // down the minimum that Summarize finds.
    return {QStringLiteral("SELECT FL_Issue.LotIssue, FL_Issue.Result, FL_Issue.Bonus1, FL_LossRatio.LossRatio, "
                           "FL_LossRatio.LossRatioAvg, FL_LossRatio.FirstShot, FL_LossRatio.SecondShot, "
                           "FL_LossRatio.ThirdShot FROM FL_Issue, FL_LossRatio "
                           "WHERE FL_Issue.LotIssue = FL_LossRatio.LotIssue AND FL_LossRatio.LossRatioAvg > 1 "
                           "AND FL_LossRatio.PubCompany = ? AND FL_Issue.LotIssue >= ? AND FL_Issue.LotIssue <= ? ") +
                TStatAggregate::OrderBy(CompanySorts(), sort, descending),
            {companyId, start, end}};
}

SqlQuery TOddsStatQueries::AggregateQuery(const Limits& limits, int sort, bool descending)
{
    // The issue and bonus limits drop rows before grouping, so counts and extremes cover only what
    // is left; the times limit then drops whole companies. A company with 12 rows, 8 of them
    // within the issues, counts as 8 and fails a times limit of 10 to 20.
    std::vector<TStatLimit> where;
    if (limits.issues) {
        where.push_back({QStringLiteral("FL_LossRatio.LotIssue"), limits.issues->first, limits.issues->second});
    }
    for (const TStatLimit& l : rangeLimit(QStringLiteral("FL_Issue.Bonus1"), limits.bonus)) {
        where.push_back(l);
    }
    // FL_Issue is joined although none of its columns is selected, because the bonus limit refers
    // to its Bonus1.
    return TStatAggregate::Build(
        QStringLiteral("SELECT BetName, Count(BetName) AS MtTimes, Min(LossRatioAvg) AS LossRatioMin, "
                       "Max(LossRatioAvg) AS LossRatioMax, Min(FirstShot) AS FirstShotMin, Max(FirstShot) AS "
                       "FirstShotMax, Min(SecondShot) AS SecondShotMin, Max(SecondShot) AS SecondShotMax, "
                       "Min(ThirdShot) AS ThirdShotMin, Max(ThirdShot) AS ThirdShotMax "
                       "FROM FL_LossRatio, BetInfo, FL_Issue WHERE FL_LossRatio.LotIssue = FL_Issue.LotIssue "
                       "AND FL_LossRatio.LossRatioAvg > 1 AND FL_LossRatio.PubCompany = BetInfo.BetID "),
        where,
        QStringLiteral("GROUP BY BetName "),
        rangeLimit(QStringLiteral("Count(BetName)"), limits.times),
        AggregateSorts(),
        sort,
        descending);
}

QString TOddsCompanySummary::OddsRangeText() const
{
    return oddsMin.toString(2) + QStringLiteral(" - ") + oddsMax.toString(2);
}

// The series is 0, 1 or 2, in the order of ShotColumns in Summarize; the index is not checked
// here.
QString TOddsCompanySummary::ShotRangeText(int series) const
{
    return QStringLiteral("%1 - %2").arg(shotMin[size_t(series)]).arg(shotMax[size_t(series)]);
}

// Expects the columns of CompanyQuery. An empty table gives false and leaves the caller's summary
// as it was, since the result is built aside and moved over only at the end.
bool TOddsCompanySummary::Summarize(const TStatTable& rows, TOddsCompanySummary& summary)
{
    if (rows.rows.empty()) {
        return false;
    }
    TOddsCompanySummary s;
    static const QString ShotColumns[3] = {
        QStringLiteral("FirstShot"), QStringLiteral("SecondShot"), QStringLiteral("ThirdShot")};
    for (size_t r = 0; r < rows.rows.size(); ++r) {
        const QString issue = rows.value(r, QStringLiteral("LotIssue")).toString();
        const Currency odds = Currency::fromDouble(rows.value(r, QStringLiteral("LossRatioAvg")).toDouble());
        // The first row sets both ends. Starting from zero instead would keep the minimum at 0 for
        // odds such as 2.10, 1.90 and 2.40, where it has to end at 1.90.
        s.oddsMin = r == 0 ? odds : std::min(s.oddsMin, odds);
        s.oddsMax = r == 0 ? odds : std::max(s.oddsMax, odds);
        for (size_t i = 0; i < 3; ++i) {
            const int shot = intValue(rows.value(r, ShotColumns[i]));
            // Every row adds one point to each of the three series, so they stay equally long. The
            // points keep the row order, which means the sort chosen for the query also orders
            // them.
            s.shots[i].push_back({issue, Currency::fromInt(shot)});
            s.shotMin[i] = r == 0 ? shot : std::min(s.shotMin[i], shot);
            s.shotMax[i] = r == 0 ? shot : std::max(s.shotMax[i], shot);
        }
    }
    summary = std::move(s);
    return true;
}

// ---------------------------------------------------------------- media

const TStatSorts& TMediaStatQueries::IssueSorts()
{
    static const TStatSorts s =
        sorts({{u"媒体名称", "MediaName"}, {u"命中场次数", "MatchNum"}, {u"复式注数", "FsCount"}});
    return s;
}

const TStatSorts& TMediaStatQueries::MediumSorts()
{
    // Here a is FL_Issue and b is FL_MediaCommend, as in MediumQuery; AggregateQuery uses the two
    // letters the other way round, so expressions cannot be copied between them.
    static const TStatSorts s = sorts({{u"彩票期号", "a.LotIssue"},
                                       {u"命中场次数", "b.MatchNum"},
                                       {u"复式注数", "b.FsCount"},
                                       {u"一等奖奖金", "a.Bonus1"}});
    return s;
}

const TStatSorts& TMediaStatQueries::AggregateSorts()
{
    static const TStatSorts s = [] {
        TStatSorts list = sorts({{u"媒体名称", "MediaName"},
                                 {u"推荐次数", "Count(MediaName)"},
                                 {u"平均推荐注数", ""},
                                 {u"最小命中场次", "Min(MatchNum)"},
                                 {u"最大命中场次", "Max(MatchNum)"}});
        // The average is a QString and cannot stand in the literal list, so it is filled in
        // afterwards. The index 2 must follow that entry if the list changes. Sharing one
        // expression keeps the average that is shown, limited and sorted the same.
        list[2].expression = MediaCountAvg;
        return list;
    }();
    return s;
}

SqlQuery TMediaStatQueries::IssueQuery(const QString& issue, int sort, bool descending)
{
    // Unlike the other two media queries, this one has no condition on MatchNum, so tips with 0
    // matches are listed as well.
    return {QStringLiteral("SELECT MediaName, Commend, FsCount, MatchNum FROM FL_MediaCommend WHERE LotIssue = ? ") +
                TStatAggregate::OrderBy(IssueSorts(), sort, descending),
            {issue}};
}

SqlQuery TMediaStatQueries::MediumQuery(
    const QString& medium, const QString& start, const QString& end, int sort, bool descending)
{
    // Tips with a MatchNum of 0 are left out, so the lowest hit count summarized from these rows
    // is at least 1.
    return {QStringLiteral("SELECT a.LotIssue, a.Result, b.Commend, b.FsCount, b.MatchNum, a.Bonus1 "
                           "FROM FL_Issue AS a, FL_MediaCommend AS b WHERE a.LotIssue = b.LotIssue "
                           "AND b.MatchNum > 0 AND b.MediaName = ? AND a.LotIssue >= ? AND a.LotIssue <= ? ") +
                TStatAggregate::OrderBy(MediumSorts(), sort, descending),
            {medium, start, end}};
}

SqlQuery TMediaStatQueries::AggregateQuery(const Limits& limits, int sort, bool descending)
{
    std::vector<TStatLimit> where;
    if (limits.issues) {
        where.push_back({QStringLiteral("a.LotIssue"), limits.issues->first, limits.issues->second});
    }
    // In this query b is FL_Issue, the table that holds the prize.
    for (const TStatLimit& l : rangeLimit(QStringLiteral("b.Bonus1"), limits.bonus)) {
        where.push_back(l);
    }
    // Both limits test a medium's whole group and are joined with AND, so a medium has to meet the
    // number of tips and the average together. Either may be unset; with both unset no HAVING is
    // written.
    std::vector<TStatLimit> having = rangeLimit(QStringLiteral("Count(MediaName)"), limits.times);
    for (const TStatLimit& l : rangeLimit(MediaCountAvg, limits.count)) {
        having.push_back(l);
    }
    return TStatAggregate::Build(QStringLiteral("SELECT MediaName, Count(MediaName) AS MtTimes, ") + MediaCountAvg +
                                     QStringLiteral(" AS CountAvg, Min(MatchNum) AS ShotMin, Max(MatchNum) AS ShotMax "
                                                    "FROM FL_MediaCommend AS a, FL_Issue AS b "
                                                    "WHERE a.LotIssue = b.LotIssue AND a.MatchNum > 0 "),
                                 where,
                                 QStringLiteral("GROUP BY MediaName "),
                                 having,
                                 AggregateSorts(),
                                 sort,
                                 descending);
}

QString TMediaMediumSummary::HitRangeText() const
{
    return QStringLiteral("%1 - %2").arg(hitMin).arg(hitMax);
}

QString TMediaMediumSummary::BonusRangeText() const
{
    return QStringLiteral("%1 - %2").arg(bonusMin).arg(bonusMax);
}

// Works on the columns of MediumQuery. As with the odds, false for an empty table means that the
// summary passed in was not touched.
bool TMediaMediumSummary::Summarize(const TStatTable& rows, TMediaMediumSummary& summary)
{
    if (rows.rows.empty()) {
        return false;
    }
    TMediaMediumSummary s;
    for (size_t r = 0; r < rows.rows.size(); ++r) {
        const int hits = intValue(rows.value(r, QStringLiteral("MatchNum")));
        // Prizes are kept in 64 bits, as an int ends at about 2.1 billion. A NULL prize reads as 0
        // and so can become the minimum.
        const int64_t bonus = rows.value(r, QStringLiteral("Bonus1")).toLongLong();
        s.hits.push_back({rows.value(r, QStringLiteral("LotIssue")).toString(), Currency::fromInt(hits)});
        // Both ranges start from the first row, so a prize above any fixed start is still seen.
        s.hitMin = r == 0 ? hits : std::min(s.hitMin, hits);
        s.hitMax = r == 0 ? hits : std::max(s.hitMax, hits);
        s.bonusMin = r == 0 ? bonus : std::min(s.bonusMin, bonus);
        s.bonusMax = r == 0 ? bonus : std::max(s.bonusMax, bonus);
    }
    summary = std::move(s);
    return true;
}

QString TMediaTemplateValue::Text() const
{
    // Writes the hit range, the separator "@_@" and the tolerance range; hits of 8 to 11 with a
    // tolerance of 7 to 12 give "8-11@_@7-12".
    return QStringLiteral("%1-%2@_@%3-%4").arg(hitMin).arg(hitMax).arg(tolMin).arg(tolMax);
}

TMediaTemplateValue TMediaTemplateValue::Of(const QString& media, int hitMin, int hitMax)
{
    // The tolerance is the hit range widened by one on both sides and held within 0 to 14: 8 to 11
    // becomes 7 to 12, while 0 to 14 stays as it is. The hit range itself is not clamped.
    return {media, hitMin, hitMax, std::max(hitMin - 1, 0), std::min(hitMax + 1, 14)};
}

QList<TMediaTemplateValue> TMediaTemplateValue::FromAggregate(const TStatTable& aggregate)
{
    QList<TMediaTemplateValue> values;
    // Reads the aliases ShotMin and ShotMax set in AggregateQuery. Rows with a blank name are
    // skipped, so positions in the result need not match row numbers. Trimming serves that test
    // only; the name is stored as read.
    for (size_t r = 0; r < aggregate.rows.size(); ++r) {
        const QString media = aggregate.value(r, QStringLiteral("MediaName")).toString();
        if (media.trimmed().isEmpty()) {
            continue;
        }
        values.append(Of(media,
                         intValue(aggregate.value(r, QStringLiteral("ShotMin"))),
                         intValue(aggregate.value(r, QStringLiteral("ShotMax")))));
    }
    return values;
}
