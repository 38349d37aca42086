/*
 * Answers the media history queries by handing each one to its TMediaFunc counterpart, with the
 * caller's media, upper issue and other arguments unchanged. The only argument added is the 0 in
 * front of highIssue. Nothing is kept here, so a repeated query is passed on again.
 */
#include "filters/shared/LotteryMediaSource.h"

#include "data/MediaFunc.h"

std::vector<int>
TLotteryMediaSource::MatchNumDiffHistory(const QString& mediaA, const QString& mediaB, int highIssue) const
{
    return TMediaFunc::GetMatchNumDiffHistory(mediaA, mediaB, 0, highIssue);
}

std::vector<int> TLotteryMediaSource::HitDiffHistory(const QString& mediaA,
                                                     const QString& mediaB,
                                                     int highIssue,
                                                     const TMatchFlags& flags) const
{
    return TMediaFunc::GetHitDiffHistory(mediaA, mediaB, 0, highIssue, flags);
}

std::vector<int> TLotteryMediaSource::SameHitHistory(
    const QString& mediaA, const QString& mediaB, int highIssue, int kind, QStringView matchMask) const
{
    return TMediaFunc::GetSameHitHistory(mediaA, mediaB, 0, highIssue, kind, matchMask);
}
