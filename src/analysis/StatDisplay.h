#pragma once

// The displays of a statistic item over an issue range: the valued rows, the table with its
// minimum, maximum and average, the histogram and the trend.

#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "analysis/StatItem.h"
#include "engine/base/Currency.h"

// One point of a chart: its label on the horizontal axis and its height.
struct TChartPoint
{
    QString label;
    Currency value;

    bool operator==(const TChartPoint&) const = default;
};
using TChartPoints = std::vector<TChartPoint>;

struct TStatRow
{
    QString issue;
    // The result cut to the selected matches.
    QString result;
    Currency value;
};

struct TStatRows
{
    std::vector<TStatRow> rows;
    // The caller's starting values, then the smallest and the largest value met.
    Currency min;
    Currency max;
    Currency sum;

    // The sum over the rows divided by their number (at least 1), to four decimals.
    Currency Average() const;
};

// The value of one drawn issue; nothing when the issue has none.
using TStatValueFn = std::function<std::optional<Currency>(const TStatDraw&)>;

class TStatDisplay
{
public:
    TStatDisplay() = delete;

    // Counters of the histogram: the whole numbers Low to High.
    static constexpr int HistogramLow = -40;
    static constexpr int HistogramHigh = 315;

    // Values the drawn issues from start to end (both included, either order; ascending when the
    // start is the lower number), each result cut by the match mask; issues without a value are
    // left out. rows.min and rows.max keep what the caller put there unless a value passes them.
    // False with the reason in error when the issues could not be read.
    static bool CollectRows(const QString& start,
                            const QString& end,
                            const QString& matchMask,
                            const TStatValueFn& value,
                            TStatRows& rows,
                            QString* error);

    // The rows of the item's table; the caption heads the value column.
    static QString ItemTable(const QString& caption, const TStatRows& rows);
    // One bar per whole number that occurs, ascending; items counted in tenths (632, 855) are
    // binned by ten times their value and labelled in tenths. Halves round to the even number.
    static TChartPoints Histogram(int id, const TStatRows& rows);
    // One point per row, labelled with the issue without its first two characters.
    static TChartPoints Trend(const TStatRows& rows);
    static QString IssueLabel(const QString& issue);
};
