#include "filters/shared/FilterFactory.h"

#include "engine/filter/UnknownFilter.h"
#include "filters/shared/FilterKinds.h"

TFilter* TFilterFactory::FindOrCreate(const QString& kindName)
{
    const QString key = KindKey(kindName);
    if (TFilter* f = FindByKey(key)) {
        return f;
    }
    if (std::unique_ptr<TFilter> f = CreateKind(key)) {
        return Add(std::move(f));
    }
    // A plug-in entry without a library path counts as no entry.
    if (TFilter* f = AddRegisteredPlugin(key)) {
        return f;
    }
    // Kept under its own name rather than as a nameless plain filter, so that saving the plan
    // again writes the kind back as it was read.
    return Add(std::make_unique<TUnknownFilter>(kindName.trimmed()));
}

QStringList TFilterFactory::KindNames()
{
    QStringList names;
    for (const TFilterKind& k : TFilterKinds::All()) {
        names.append(k.KindName());
    }
    return names;
}

std::unique_ptr<TFilter> TFilterFactory::CreateKind(const QString& kindName)
{
    const TFilterKind* k = TFilterKinds::Find(kindName);
    return k ? k->Class.Make() : nullptr;
}

std::unique_ptr<TFilterFactoryBase> TFilterFactory::NewList() const
{
    return std::make_unique<TFilterFactory>();
}
