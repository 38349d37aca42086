#pragma once

// The parts of the context that the filters own: the global filter list (the current plan) and the
// plug-in loader's list of loaded libraries. The engine installs the part when the context starts
// (InstallEngineParts) with a filter list that keeps unknown kinds as they are; the kind registry
// puts its own in place in its start-up step.

#include <memory>

#include "engine/base/AppContext.h"

class TFilterFactoryBase;
struct TDllLoadList;

class TFilterParts : public ContextPart
{
public:
    TFilterParts();
    ~TFilterParts() override;

    TFilterFactoryBase& filterFactory() const;
    // A null factory is ignored.
    void setFilterFactory(std::unique_ptr<TFilterFactoryBase> factory);
    TDllLoadList& dllLoadList() const;

private:
    std::unique_ptr<TFilterFactoryBase> m_filterFactory;
    std::unique_ptr<TDllLoadList> m_dllLoadList;
};

// The filter part of the current context.
TFilterParts& FilterParts();
