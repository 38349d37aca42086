#include "engine/filter/BatchDecision.h"

QString TBatchRange::Check(bool rangeOn, int min, int max)
{
    if (rangeOn && min > max) {
        return QStringLiteral("批量容错的最小值（%1）大于最大值（%2），请重新设置！").arg(min).arg(max);
    }
    return QString();
}
