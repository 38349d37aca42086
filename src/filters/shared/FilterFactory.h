#pragma once

// The filter list of the program with its registry of kinds: a kind name gives the list's filter
// of that kind, or a new filter of the class that the table of kinds (FilterKinds.h) gives the
// name, or the plug-in registered in the settings file under it. Plan files, the filter pane and
// the batch tools reach every kind only through FindOrCreate, so a plan that names any kind loads,
// edits and runs.

#include <QString>
#include <QStringList>

#include <memory>

#include "engine/filter/FilterFactoryBase.h"

class TFilterFactory : public TFilterFactoryBase
{
public:
    // The filter of the list for the name (trimmed, ASCII letters in either case), created and
    // appended when the list has none: a built-in kind first, then a plug-in of the section
    // "过滤插件" of the settings file, then a filter that keeps the unknown kind as it was. The list
    // owns it.
    TFilter* FindOrCreate(const QString& kindName) override;
    std::unique_ptr<TFilterFactoryBase> NewList() const override;

    // The built-in kind names in the order they are compared (the table of FilterKinds.h).
    static QStringList KindNames();
    // A new filter of the built-in kind of that name, owned by the caller; null for a name that is
    // no built-in kind.
    static std::unique_ptr<TFilter> CreateKind(const QString& kindName);
};
