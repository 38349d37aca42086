#pragma once

// The common filter "常用过滤" of this lottery: its items are the bet indicators, by name.

#include "filters/CommFilterBase.h"

class TCommFilter : public TCommFilterBase
{
public:
    int ItemIdOf(const QString& name) const override;

protected:
    TItemFunc ItemFunction(int code) const override;
};
