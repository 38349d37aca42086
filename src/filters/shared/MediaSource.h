#pragma once

// Where the media filters read the history of two media's tips. The program reads it from the
// lottery database (TLotteryMediaSource); a test installs a source of its own on the context, so
// the batch assistants run without a database.

#include <QString>
#include <QStringView>

#include <vector>

#include "engine/base/AppContext.h"
#include "engine/model/LotFuncBase.h"

class TMediaSource : public ContextPart
{
public:
    // Over the latest issues (at most 50) where both media have a tip, up to highIssue (0 or below:
    // no bound). 29 cells: cell difference + 14 counts the issues where A's stored hit count
    // minus B's is that difference.
    virtual std::vector<int> MatchNumDiffHistory(const QString& mediaA, const QString& mediaB, int highIssue) const = 0;
    // The same with the hits recounted against the drawn result over the flagged matches.
    virtual std::vector<int>
    HitDiffHistory(const QString& mediaA, const QString& mediaB, int highIssue, const TMatchFlags& flags) const = 0;
    // 15 cells: how often the drawn result (its matches outside matchMask, 14 "Y"/"n", taken out)
    // and the two tips give each count of kind (0 both right, 1 both wrong, 2 both).
    virtual std::vector<int> SameHitHistory(
        const QString& mediaA, const QString& mediaB, int highIssue, int kind, QStringView matchMask) const = 0;
};

// The media source of the current context: the one installed on it, else the lottery database's,
// which is installed on first use.
TMediaSource& MediaSource();
