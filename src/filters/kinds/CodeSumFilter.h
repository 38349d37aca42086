#pragma once

// The group count kind "号码和值过滤": the sums of the group's outcomes and of its neighbouring outcomes.

#include "filters/kinds/CommGroupFilter.h"

class TCodeSumFilter : public TCommGroupFilter
{
public:
    TCodeSumFilter()
        : TCommGroupFilter(QStringLiteral("号码和值过滤"), 1, 0)
    {
    }
};
