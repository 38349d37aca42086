#pragma once

// The group count kind "连续场次过滤": runs of one outcome and repeated neighbours.

#include "filters/kinds/CommGroupFilter.h"

class TSeqCodeCountFilter : public TCommGroupFilter
{
public:
    TSeqCodeCountFilter()
        : TCommGroupFilter(QStringLiteral("连续场次过滤"), 2, 0)
    {
    }
};
