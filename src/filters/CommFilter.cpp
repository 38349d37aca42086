#include "filters/CommFilter.h"

#include "engine/model/LotFunc.h"

int TCommFilter::ItemIdOf(const QString& name) const
{
    return TLotFunc::NameToCode(name);
}

TCommFilter::TItemFunc TCommFilter::ItemFunction(int code) const
{
    return TLotFunc::ValueFunction(code);
}
