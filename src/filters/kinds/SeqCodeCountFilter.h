#pragma once

// The group count kind "连续场次过滤": runs of one outcome and repeated neighbours.

#include "filters/kinds/CommGroupFilter.h"
#include "filters/shared/FilterKinds.h"

class TSeqCodeCountFilter : public TCommGroupFilter
{
public:
    TSeqCodeCountFilter()
        : TCommGroupFilter(TFilterKinds::NameOf<TSeqCodeCountFilter>(), 2, 0)
    {
    }
};
