/*
 * Looks a kind up by its key, first in the list and then among the plug-ins; the unknown filter
 * made last gets the name as given.
 */
#include "engine/filter/PlainFilterFactory.h"

#include "engine/filter/UnknownFilter.h"

TFilter* TPlainFilterFactory::FindOrCreate(const QString& kindName)
{
    const QString key = KindKey(kindName);
    if (TFilter* f = FindByKey(key)) {
        return f;
    }
    if (TFilter* f = AddRegisteredPlugin(key)) {
        return f;
    }
    return Add(std::make_unique<TUnknownFilter>(kindName));
}

std::unique_ptr<TFilterFactoryBase> TPlainFilterFactory::NewList() const
{
    return std::make_unique<TPlainFilterFactory>();
}
