#pragma once

// The media history as the lottery database holds it: the tips of FL_MediaCommend.

#include "filters/shared/MediaSource.h"

class TLotteryMediaSource : public TMediaSource
{
public:
    std::vector<int> MatchNumDiffHistory(const QString& mediaA, const QString& mediaB, int highIssue) const override;
    std::vector<int> HitDiffHistory(const QString& mediaA,
                                    const QString& mediaB,
                                    int highIssue,
                                    const TMatchFlags& flags) const override;
    std::vector<int> SameHitHistory(
        const QString& mediaA, const QString& mediaB, int highIssue, int kind, QStringView matchMask) const override;
};
