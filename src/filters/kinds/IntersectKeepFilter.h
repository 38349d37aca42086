#pragma once

// "交集保留": the bets that lie in the set are kept, every other bet is removed.

#include "filters/kinds/IntersectDeleteFilter.h"

class TIntersectKeepFilter : public TIntersectDeleteFilter
{
public:
    TIntersectKeepFilter()
        : TIntersectDeleteFilter(QStringLiteral("交集保留"), false)
    {
    }
};
