#pragma once

// The group count kind "号码间隔过滤": the longest gaps between two matches of one outcome.

#include "filters/kinds/CommGroupFilter.h"
#include "filters/shared/FilterKinds.h"

class TCodeDisFilter : public TCommGroupFilter
{
public:
    TCodeDisFilter()
        : TCommGroupFilter(TFilterKinds::NameOf<TCodeDisFilter>(), 4, 0)
    {
    }
};
