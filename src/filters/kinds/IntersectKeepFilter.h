#pragma once

// "交集保留": the bets that lie in the set are kept, every other bet is removed.

#include "filters/kinds/IntersectDeleteFilter.h"
#include "filters/shared/FilterKinds.h"

class TIntersectKeepFilter : public TIntersectDeleteFilter
{
public:
    TIntersectKeepFilter()
        : TIntersectDeleteFilter(TFilterKinds::NameOf<TIntersectKeepFilter>(), false)
    {
    }
};
