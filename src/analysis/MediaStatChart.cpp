/*
 * Turns the tips of two media into chart points with a running minimum and maximum. Each chart
 * method calls begin, adds one point per comparable issue and ends with finish, and that order
 * matters because begin sets the extremes to start values that finish replaces when no point came.
 * HitDiff pairs stored hit counts row by row, while the other two get both tips from
 * forEachTipPair and compare them with the drawn result.
 */
#include "analysis/MediaStatChart.h"

#include <functional>

#include "data/LotIssue.h"
#include "data/LotteryModule.h"
#include "data/MediaFunc.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/LotFunc.h"

namespace {

    // The range as bound values, lower issue first, whichever way round the window holds it.
    QVariantList rangeParams(const QString& start, const QString& end)
    {
        // The values stand in the order of the lower and upper marks of the queries, so they have
        // to be appended after the media names.
        return start <= end ? QVariantList{start, end} : QVariantList{end, start};
    }

    // The minimum starts above and the maximum below the expected values, so the first point sets
    // both: a 3 turns 100 and -100 into 3 and 3. This holds for values from -100 to 100.
    void begin(TMediaChart& chart)
    {
        chart.points.clear();
        chart.min = Currency::fromInt(100);
        chart.max = Currency::fromInt(-100);
    }

    void add(TMediaChart& chart, const QString& issue, int value)
    {
        const Currency v = Currency::fromInt(value);
        chart.points.push_back({TStatDisplay::IssueLabel(issue), v});
        chart.min = std::min(chart.min, v);
        chart.max = std::max(chart.max, v);
    }

    // Without a point the minimum would still lie above the maximum, so the default range takes
    // their place. With points it changes nothing.
    void finish(TMediaChart& chart, int low, int high)
    {
        if (chart.points.empty()) {
            chart.min = Currency::fromInt(low);
            chart.max = Currency::fromInt(high);
        }
    }

    // The issues of the range where both media have a tip, with the two tips and the drawn result.
    bool
    forEachTipPair(const QString& media1,
                   const QString& media2,
                   const QString& start,
                   const QString& end,
                   const std::function<void(const QString&, const QString&, const QString&, const QString&)>& visit,
                   QString* error)
    {
        // The first name binds to a and the second to b, so column 1 is the tip of media1 and
        // column 2 that of media2.
        QVariantList params{media1, media2};
        params += rangeParams(start, end);
        Statement st = dmLottery().OpenQuery(
            QStringLiteral("SELECT a.LotIssue, a.Commend AS MtChip1, b.Commend AS MtChip2 "
                           "FROM FL_MediaCommend AS a, FL_MediaCommend AS b "
                           "WHERE a.LotIssue = b.LotIssue AND a.MediaName = ? AND b.MediaName = ? "
                           "AND (a.LotIssue >= ? AND a.LotIssue <= ?) ORDER BY a.LotIssue"),
            params);
        while (st.next()) {
            const QString issue = st.text(0).trimmed();
            const QString result = TLotIssueOne::GetIssueResult(issue, 0).trimmed();
            // An issue not drawn yet has nothing to compare.
            if (result.size() > 2) {
                visit(issue, result, st.text(1).trimmed(), st.text(2).trimmed());
            }
        }
        return !st.failed(error);
    }

} // namespace

bool TMediaStatChart::HitDiff(const QString& media1,
                              const QString& media2,
                              const QString& start,
                              const QString& end,
                              TMediaChart& chart,
                              QString* error)
{
    begin(chart);
    // Comes before the query, which skips rows without a hit count and would otherwise miss those
    // that can still be counted.
    TMediaFunc::CountMissingHits();
    QVariantList params{media1, media2};
    params += rangeParams(start, end);
    Statement st = dmLottery().OpenQuery(
        QStringLiteral("SELECT LotIssue, MediaName, MatchNum FROM FL_MediaCommend "
                       "WHERE (MediaName = ? OR MediaName = ?) AND LotIssue >= ? AND LotIssue <= ? "
                       "AND MatchNum IS NOT NULL AND MatchNum >= 0 ORDER BY LotIssue, MediaName"),
        params);
    QString lastIssue;
    QString lastName;
    int lastHits = 0;
    bool pending = false;
    // Sorting puts the rows of an issue next to each other, so one remembered row is enough. With
    // media1 A, the rows (101, A, 9), (101, B, 7), (102, A, 8), (103, A, 10), (103, B, 6) give 2
    // for 101 and 4 for 103; the lone row of 102 is overwritten by the next.
    while (st.next()) {
        const QString issue = st.text(0).trimmed();
        const QString name = st.text(1).trimmed();
        const int hits = int(st.int64(2));
        if (pending && issue == lastIssue) {
            // Rows of an issue come sorted by name, so media1 may be the second of them. The name
            // decides which way to subtract and keeps the sign as media1 minus media2.
            const bool lastIsFirst = lastName.compare(media1.trimmed(), Qt::CaseInsensitive) == 0;
            add(chart, issue, lastIsFirst ? lastHits - hits : hits - lastHits);
            pending = false;
            continue;
        }
        lastIssue = issue;
        lastName = name;
        lastHits = hits;
        pending = true;
    }
    finish(chart, -6, 6);
    return !st.failed(error);
}

bool TMediaStatChart::HitDiffSelected(const QString& media1,
                                      const QString& media2,
                                      const TMatchFlags& flags,
                                      const QString& start,
                                      const QString& end,
                                      TMediaChart& chart,
                                      QString* error)
{
    begin(chart);
    const bool ok = forEachTipPair(
        media1,
        media2,
        start,
        end,
        [&](const QString& issue, const QString& result, const QString& tip1, const QString& tip2) {
            const TBinChipF drawn = TAChipFunc::TextMasks(result);
            // Both tips are measured with the same result and flags, so 7 hits against 10 give -3.
            add(chart,
                issue,
                TLotFunc::HitsMasked(drawn, TAChipFunc::TextMasks(tip1), flags) -
                    TLotFunc::HitsMasked(drawn, TAChipFunc::TextMasks(tip2), flags));
        },
        error);
    finish(chart, 0, CurLotDef::MatchCount);
    return ok;
}

bool TMediaStatChart::PairHits(const QString& media1,
                               const QString& media2,
                               int kind,
                               const QString& matchMask,
                               const QString& start,
                               const QString& end,
                               TMediaChart& chart,
                               QString* error)
{
    begin(chart);
    const bool ok = forEachTipPair(
        media1,
        media2,
        start,
        end,
        [&](const QString& issue, const QString& result, const QString& tip1, const QString& tip2) {
            // The mask cuts the result alone; both tips go in whole.
            const TBinChipF drawn = TAChipFunc::TextMasks(TAChipFunc::ApplyMatchMask(result, matchMask));
            add(chart,
                issue,
                TLotFunc::HitCountByType(drawn, TAChipFunc::TextMasks(tip1), TAChipFunc::TextMasks(tip2), kind));
        },
        error);
    finish(chart, 0, CurLotDef::MatchCount);
    return ok;
}
