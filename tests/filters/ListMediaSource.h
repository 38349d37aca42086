#pragma once

// A media source that answers every history with the histogram the test gives it and records what
// it was asked, installed on the test's context in place of the lottery database.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "engine/base/AppContext.h"
#include "filters/shared/MediaSource.h"

class ListMediaSource : public TMediaSource
{
public:
    static ListMediaSource& install()
    {
        return AppContext::current().addPart(std::make_unique<ListMediaSource>());
    }

    // The histogram every history gives.
    std::vector<int> histogram;
    // One entry per call: the kind of history, the names, the upper issue and the flags or kind.
    mutable QStringList calls;

    std::vector<int> MatchNumDiffHistory(const QString& a, const QString& b, int highIssue) const override
    {
        calls.append(QStringLiteral("matchnum %1 %2 %3").arg(a, b).arg(highIssue));
        return histogram;
    }
    std::vector<int>
    HitDiffHistory(const QString& a, const QString& b, int highIssue, const TMatchFlags& flags) const override
    {
        QString f;
        for (uint8_t x : flags) {
            f += x != 0 ? u'1' : u'0';
        }
        calls.append(QStringLiteral("hitdiff %1 %2 %3 %4").arg(a, b).arg(highIssue).arg(f));
        return histogram;
    }
    std::vector<int>
    SameHitHistory(const QString& a, const QString& b, int highIssue, int kind, QStringView matchMask) const override
    {
        calls.append(QStringLiteral("samehit %1 %2 %3 %4 %5").arg(a, b).arg(highIssue).arg(kind).arg(matchMask));
        return histogram;
    }
};
