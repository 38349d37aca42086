/*
 * Refuses an inverted tolerance range before a batch runs; a switched-off range passes.
 */
#include "engine/filter/BatchDecision.h"

#include "engine/base/ShareFunc.h"

QString TBatchRange::Check(bool rangeOn, int min, int max)
{
    return rangeOn ? TShareFunc::RangeOrderError(QStringLiteral("批量容错"), min, max) : QString();
}
