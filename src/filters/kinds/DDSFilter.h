#pragma once

// The group count kind "断点过滤": changes between neighbouring outcomes.

#include "filters/kinds/CommGroupFilter.h"

class TDDSFilter : public TCommGroupFilter
{
public:
    TDDSFilter()
        : TCommGroupFilter(QStringLiteral("断点过滤"), 3, 0)
    {
    }
};
