/*
 * Keeps one filter list and one plug-in load list per context; the free functions look them up in
 * the current context on every call.
 */
#include "engine/filter/FilterParts.h"

#include "engine/filter/DllLoadList.h"
#include "engine/filter/PlainFilterFactory.h"

TFilterParts::TFilterParts()
    : m_filterFactory(std::make_unique<TPlainFilterFactory>())
    , m_dllLoadList(std::make_unique<TDllLoadList>())
{
}

// Defaulted here, where both held types are complete, as unique_ptr needs to delete them.
TFilterParts::~TFilterParts() = default;

TFilterFactoryBase& TFilterParts::filterFactory() const
{
    return *m_filterFactory;
}

void TFilterParts::setFilterFactory(std::unique_ptr<TFilterFactoryBase> factory)
{
    if (factory) {
        // Destroys the previous list with its filters, so references and filter pointers taken
        // from it earlier dangle.
        m_filterFactory = std::move(factory);
    }
}

TDllLoadList& TFilterParts::dllLoadList() const
{
    return *m_dllLoadList;
}

TFilterParts& FilterParts()
{
    auto* parts = AppContext::current().part<TFilterParts>();
    Q_ASSERT_X(parts, "FilterParts", "the engine's parts are installed when the context starts");
    return *parts;
}

TFilterFactoryBase& FilterFactory()
{
    return FilterParts().filterFactory();
}

TDllLoadList& DllLoadList()
{
    return FilterParts().dllLoadList();
}
