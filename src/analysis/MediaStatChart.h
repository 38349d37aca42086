#pragma once

// Line charts that compare two media tipsters over the drawn issues of a range, one point per
// issue where both have a tip.

#include <QString>

#include "analysis/StatDisplay.h"
#include "engine/model/LotFuncBase.h"

struct TMediaChart
{
    TChartPoints points;
    // The smallest and largest point; a default range when there is no point.
    Currency min;
    Currency max;
};

class TMediaStatChart
{
public:
    TMediaStatChart() = delete;

    // The stored hit counts of media1 minus those of media2 (counting the missing ones first).
    // Default range -6 to 6.
    static bool HitDiff(const QString& media1,
                        const QString& media2,
                        const QString& start,
                        const QString& end,
                        TMediaChart& chart,
                        QString* error);
    // Hits recomputed over the flagged matches: media1's minus media2's. Default range 0 to 14.
    static bool HitDiffSelected(const QString& media1,
                                const QString& media2,
                                const TMatchFlags& flags,
                                const QString& start,
                                const QString& end,
                                TMediaChart& chart,
                                QString* error);
    // TLotFunc::HitCountByType of the result cut by the match mask and the two tips: kind 1 the
    // matches both tips miss, 2 those where they agree on right or wrong, others those both hit.
    // Default range 0 to 14.
    static bool PairHits(const QString& media1,
                         const QString& media2,
                         int kind,
                         const QString& matchMask,
                         const QString& start,
                         const QString& end,
                         TMediaChart& chart,
                         QString* error);
};
