#pragma once

// A filter list without the table of built-in kinds: it finds the filters already in the list and
// the plug-ins registered in the settings file, and keeps every other kind as an unknown filter
// (name and settings as they were, no preparation). It serves until the kind registry replaces it.

#include "engine/filter/FilterFactoryBase.h"

class TPlainFilterFactory : public TFilterFactoryBase
{
public:
    TFilter* FindOrCreate(const QString& kindName) override;
    std::unique_ptr<TFilterFactoryBase> NewList() const override;
};
