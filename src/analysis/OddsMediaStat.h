#pragma once

// The statements and summaries of the odds and the media statistics windows, which are twins: a
// page of one issue, a page of one company (or medium) over an issue range with a hit chart and a
// summary, and an aggregate per company (or medium) with optional limits. Every value from the
// user is bound; an ORDER BY expression only ever comes from the tables of sort choices here.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <optional>
#include <vector>

#include "analysis/StatDisplay.h"
#include "data/Database.h"
#include "engine/base/Currency.h"

// The rows of a statement as they came, with its column names.
struct TStatTable
{
    QStringList columns;
    std::vector<QVariantList> rows;

    // Letter case is ignored; -1 when there is no such column.
    int column(const QString& name) const;
    QVariant value(size_t row, const QString& name) const;

    // False with the statement's error when it could not be read; the table is then empty.
    static bool Load(const SqlQuery& query, TStatTable& table, QString* error);
};

// A sort choice of a page: the caption the user picks and the expression it orders by.
struct TStatSort
{
    QString caption;
    QString expression;
};
using TStatSorts = std::vector<TStatSort>;

// One limit of an aggregate: expression >= min AND expression <= max.
struct TStatLimit
{
    QString expression;
    QVariant min;
    QVariant max;
};

class TStatAggregate
{
public:
    TStatAggregate() = delete;

    // base, then "AND " + each where limit, groupBy, "HAVING " + the having limits joined by
    // "AND ", then "ORDER BY " the sort's expression (the first sort for an index outside the
    // table) and " DESC" when descending.
    static SqlQuery Build(const QString& base,
                          const std::vector<TStatLimit>& where,
                          const QString& groupBy,
                          const std::vector<TStatLimit>& having,
                          const TStatSorts& sorts,
                          int sort,
                          bool descending);
    // "ORDER BY " + the chosen expression (+ " DESC").
    static QString OrderBy(const TStatSorts& sorts, int sort, bool descending);
    static QStringList Captions(const TStatSorts& sorts);

    // A limit typed by the user: a number, blanks around it allowed; nothing for any other text.
    static std::optional<double> ParseNumber(const QString& text);
    // The fixture labels of an issue, "[01] home VS visiting", at most count of them.
    static QStringList FixtureLabels(const QString& issue, int count);
};

// The odds statistics (FL_LossRatio with the company names of BetInfo).
class TOddsStatQueries
{
public:
    TOddsStatQueries() = delete;

    static const TStatSorts& IssueSorts();
    static const TStatSorts& CompanySorts();
    static const TStatSorts& AggregateSorts();

    // Every company's odds of the issue.
    static SqlQuery IssueQuery(const QString& issue, int sort, bool descending);
    // One company's odds of the drawn issues from start to end.
    static SqlQuery CompanyQuery(int companyId, const QString& start, const QString& end, int sort, bool descending);

    struct Limits
    {
        // Issue range, first prize range, number of issues a company gave odds for.
        std::optional<std::pair<QString, QString>> issues;
        std::optional<std::pair<double, double>> bonus;
        std::optional<std::pair<double, double>> times;
    };
    static SqlQuery AggregateQuery(const Limits& limits, int sort, bool descending);
};

// The summary of one company over its rows (of CompanyQuery).
struct TOddsCompanySummary
{
    // The smallest and the largest odds sum.
    Currency oddsMin;
    Currency oddsMax;
    // Matches won by the lowest, the middle and the highest odds, one point per row.
    std::array<TChartPoints, 3> shots;
    std::array<int, 3> shotMin{};
    std::array<int, 3> shotMax{};

    // "1.20 - 3.45"
    QString OddsRangeText() const;
    // "3 - 9"
    QString ShotRangeText(int series) const;

    // False when there is no row.
    static bool Summarize(const TStatTable& rows, TOddsCompanySummary& summary);
};

// The media statistics (FL_MediaCommend with the issues of FL_Issue).
class TMediaStatQueries
{
public:
    TMediaStatQueries() = delete;

    static const TStatSorts& IssueSorts();
    static const TStatSorts& MediumSorts();
    static const TStatSorts& AggregateSorts();

    static SqlQuery IssueQuery(const QString& issue, int sort, bool descending);
    static SqlQuery
    MediumQuery(const QString& medium, const QString& start, const QString& end, int sort, bool descending);

    struct Limits
    {
        // Issue range, first prize range, number of tips, average single bets of a tip.
        std::optional<std::pair<QString, QString>> issues;
        std::optional<std::pair<double, double>> bonus;
        std::optional<std::pair<double, double>> times;
        std::optional<std::pair<double, double>> count;
    };
    static SqlQuery AggregateQuery(const Limits& limits, int sort, bool descending);
};

// The summary of one medium over its rows (of MediumQuery).
struct TMediaMediumSummary
{
    // Right matches, one point per row.
    TChartPoints hits;
    int hitMin = 0;
    int hitMax = 0;
    int64_t bonusMin = 0;
    int64_t bonusMax = 0;

    QString HitRangeText() const;
    QString BonusRangeText() const;

    // False when there is no row.
    static bool Summarize(const TStatTable& rows, TMediaMediumSummary& summary);
};

// One key of a super media template made from the aggregate: the medium's range of right matches
// and that range widened by one at each end within 0..14.
struct TMediaTemplateValue
{
    QString media;
    int hitMin = 0;
    int hitMax = 0;
    int tolMin = 0;
    int tolMax = 0;

    // "5-9@_@4-10"
    QString Text() const;
    bool operator==(const TMediaTemplateValue&) const = default;

    // The rows of the aggregate in their order; rows without a media name are left out.
    static QList<TMediaTemplateValue> FromAggregate(const TStatTable& aggregate);
    static TMediaTemplateValue Of(const QString& media, int hitMin, int hitMax);
};
