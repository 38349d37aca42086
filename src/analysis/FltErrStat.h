#pragma once

// The computations of the tolerance assistant: for each drawn issue of a range, the errors that one
// filter (mode 1) or the whole filter list (mode 0) gives its drawn result, and the displays of
// those counts: the proposed tolerance range, the trend, the distribution and the table.

#include <QString>

#include <vector>

#include "analysis/StatDisplay.h"

class TFilter;
class TFilterFactoryBase;
struct TBetView;

struct TIssueVal
{
    // The issue number without its first two characters.
    QString Issue;
    // The drawn result cut to the selected matches.
    QString Result;
    // The error count.
    int Value = 0;
};
using TArrIssueVal = std::vector<TIssueVal>;

class TFltErrStat
{
public:
    TFltErrStat() = delete;

    // The whole filter list.
    static constexpr int ModeTotal = 0;
    // One filter.
    static constexpr int ModeFilter = 1;
    // What a filter reports for a bet it cannot judge; the total counts it as one error.
    static constexpr int Unjudged = 999999;
    // The distribution counts the values 0 to this.
    static constexpr int DistributionMax = 500;

    // Mode 1: the filter's raw error count without any early stop or tolerance. Mode 0: the sum over
    // the list's filters of their tolerance-adjusted counts; filters whose last preparation failed
    // take no part, as in a run.
    static int IssueValue(int mode, TFilter* filter, const TFilterFactoryBase& list, const TBetView& bet);
    // The values of the drawn issues from start to end (both included, either order; ascending when
    // start is the lower), each result cut by the match mask. False with the reason in error when
    // the issues cannot be read.
    static bool CountIssueErrors(int mode,
                                 TFilter* filter,
                                 const TFilterFactoryBase& list,
                                 const QString& start,
                                 const QString& end,
                                 const QString& matchMask,
                                 TArrIssueVal& values,
                                 QString* error);

    // The smallest and largest value; false when there are none.
    static bool Range(const TArrIssueVal& values, int& min, int& max);
    // The proposal "min~max"; empty when there are no values.
    static QString Answer(const TArrIssueVal& values);
    // One point per issue, in order, labelled with the issue.
    static TChartPoints Trend(const TArrIssueVal& values);
    // One point per value 0..DistributionMax that occurs, ascending, valued by its occurrences.
    static TChartPoints Distribution(const TArrIssueVal& values);
    // The table rows of the page: issue, result and value, the sums under them.
    static QString Table(const QString& filterName, const TArrIssueVal& values);
};
