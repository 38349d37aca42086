#pragma once

// The group count kind "断点过滤": changes between neighbouring outcomes.

#include "filters/kinds/CommGroupFilter.h"
#include "filters/shared/FilterKinds.h"

class TDDSFilter : public TCommGroupFilter
{
public:
    TDDSFilter()
        : TCommGroupFilter(TFilterKinds::NameOf<TDDSFilter>(), 3, 0)
    {
    }
};
