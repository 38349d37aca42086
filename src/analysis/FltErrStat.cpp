/*
 * Counts the errors that filters give to drawn results and turns the counts into displays.
 * CountIssueErrors reads the draws, has IssueValue judge each one and fills a TArrIssueVal;
 * Answer, Trend, Distribution and Table then work on that list alone, without the filters or the
 * database. The class holds no state, so the caller keeps the list between the calls.
 */
#include "analysis/FltErrStat.h"

#include <algorithm>
#include <array>
#include <climits>

#include "data/LotIssue.h"
#include "data/LotteryModule.h"
#include "engine/filter/FilterFactoryBase.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"

int TFltErrStat::IssueValue(int mode, TFilter* filter, const TFilterFactoryBase& list, const TBetView& bet)
{
    // Without a filter the value is 0. Any mode other than ModeFilter falls through to the sum
    // over the list.
    if (mode == ModeFilter) {
        return filter ? filter->CountRawErrors(bet, 1) : 0;
    }
    int64_t sum = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const TFilter* f = list.GetItem(i);
        if (f->PrepareFailed()) {
            continue;
        }
        const int v = f->CountAllErrors(bet);
        sum += v == Unjudged ? 1 : v;
    }
    // The sum is built in 64 bits and capped, so that many large counts cannot wrap into a
    // negative value.
    return int(std::min<int64_t>(sum, INT_MAX));
}

bool TFltErrStat::CountIssueErrors(int mode,
                                   TFilter* filter,
                                   const TFilterFactoryBase& list,
                                   const QString& start,
                                   const QString& end,
                                   const QString& matchMask,
                                   TArrIssueVal& values,
                                   QString* error)
{
    values.clear();
    TdmLottery& dm = dmLottery();
    Statement st = dm.OpenQuery(TLotIssueOne::GetDrawnRangeSQL(start, end));
    const int issueColumn = st.columnIndex(QStringLiteral("LotIssue"));
    const int resultColumn = st.columnIndex(QStringLiteral("Result"));
    while (st.next()) {
        // Masking precedes decoding, so the stored result text and the judged bet cover the same
        // matches.
        const QString result = TAChipFunc::ApplyMatchMask(st.text(resultColumn).trimmed(), matchMask);
        TBinChipF masks{};
        TAChipFuncBase::TextToMasks(result, masks);
        const int v = IssueValue(mode, filter, list, TBetView::of(masks));
        values.push_back({TStatDisplay::IssueLabel(st.text(issueColumn).trimmed()), result, v});
    }
    // A read that breaks off also ends the loop, so the values gathered up to then are cleared and
    // the caller sees either the whole range or none of it.
    if (!st.isValid() || st.hasError()) {
        values.clear();
        if (error) {
            *error = st.errorString();
        }
        return false;
    }
    return true;
}

bool TFltErrStat::Range(const TArrIssueVal& values, int& min, int& max)
{
    // min and max are left untouched here; Table relies on that.
    if (values.empty()) {
        return false;
    }
    min = values.front().Value;
    max = min;
    for (const TIssueVal& v : values) {
        min = std::min(min, v.Value);
        max = std::max(max, v.Value);
    }
    return true;
}

QString TFltErrStat::Answer(const TArrIssueVal& values)
{
    int min = 0;
    int max = 0;
    if (!Range(values, min, max)) {
        return QString();
    }
    return QString::number(min) + u'~' + QString::number(max);
}

TChartPoints TFltErrStat::Trend(const TArrIssueVal& values)
{
    TChartPoints points;
    points.reserve(values.size());
    for (const TIssueVal& v : values) {
        points.push_back({v.Issue, Currency::fromInt(v.Value)});
    }
    return points;
}

TChartPoints TFltErrStat::Distribution(const TArrIssueVal& values)
{
    std::array<int, DistributionMax + 1> counts{};
    for (const TIssueVal& v : values) {
        // Values outside 0 to 500 are left out, which also keeps the index within the array. The
        // values 2, 2, 5 and 600 give the points "2" with 2 and "5" with 1.
        if (v.Value >= 0 && v.Value <= DistributionMax) {
            ++counts[size_t(v.Value)];
        }
    }
    TChartPoints points;
    for (int v = 0; v <= DistributionMax; ++v) {
        if (counts[size_t(v)] > 0) {
            points.push_back({QString::number(v), Currency::fromInt(counts[size_t(v)])});
        }
    }
    return points;
}

QString TFltErrStat::Table(const QString& filterName, const TArrIssueVal& values)
{
    TStatRows rows;
    int min = 0;
    int max = 0;
    // The return value can be ignored: for an empty list both bounds keep the 0 set above.
    Range(values, min, max);
    rows.min = Currency::fromInt(min);
    rows.max = Currency::fromInt(max);
    rows.rows.reserve(values.size());
    for (const TIssueVal& v : values) {
        rows.rows.push_back({v.Issue, v.Result, Currency::fromInt(v.Value)});
        rows.sum += Currency::fromInt(v.Value);
    }
    return TStatDisplay::ItemTable(filterName, rows);
}
