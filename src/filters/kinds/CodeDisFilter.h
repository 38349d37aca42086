#pragma once

// The group count kind "号码间隔过滤": the longest gaps between two matches of one outcome.

#include "filters/kinds/CommGroupFilter.h"

class TCodeDisFilter : public TCommGroupFilter
{
public:
    TCodeDisFilter()
        : TCommGroupFilter(QStringLiteral("号码间隔过滤"), 4, 0)
    {
    }
};
