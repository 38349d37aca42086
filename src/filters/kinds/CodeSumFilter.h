#pragma once

// The group count kind "号码和值过滤": the sums of the group's outcomes and of its neighbouring outcomes.

#include "filters/kinds/CommGroupFilter.h"
#include "filters/shared/FilterKinds.h"

class TCodeSumFilter : public TCommGroupFilter
{
public:
    TCodeSumFilter()
        : TCommGroupFilter(TFilterKinds::NameOf<TCodeSumFilter>(), 1, 0)
    {
    }
};
