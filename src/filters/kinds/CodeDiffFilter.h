#pragma once

// The group count kind "胜平负场数差过滤": differences of two outcome counts, which go below 0.

#include "filters/kinds/CommGroupFilter.h"

class TCodeDiffFilter : public TCommGroupFilter
{
public:
    TCodeDiffFilter()
        : TCommGroupFilter(QStringLiteral("胜平负场数差过滤"), 5, 14)
    {
    }
};
