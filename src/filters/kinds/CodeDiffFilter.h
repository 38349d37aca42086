#pragma once

// The group count kind "胜平负场数差过滤": differences of two outcome counts, which go below 0.

#include "filters/kinds/CommGroupFilter.h"
#include "filters/shared/FilterKinds.h"

class TCodeDiffFilter : public TCommGroupFilter
{
public:
    TCodeDiffFilter()
        : TCommGroupFilter(TFilterKinds::NameOf<TCodeDiffFilter>(), 5, 14)
    {
    }
};
