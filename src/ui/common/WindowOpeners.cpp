/*
 * Keeps a table of names and functions on the application context, through which one window can
 * open another by name. install creates the table and Open looks it up.
 */
#include "ui/common/WindowOpeners.h"

#include <memory>

TWindowOpeners& TWindowOpeners::install(AppContext& context)
{
    // A second install returns the same registry, so openers already registered are kept.
    if (auto* existing = context.part<TWindowOpeners>()) {
        return *existing;
    }
    return context.addPart(std::make_unique<TWindowOpeners>());
}

QWidget* TWindowOpeners::Open(const QString& name, QWidget* parent)
{
    const TWindowOpeners* openers = AppContext::current().part<TWindowOpeners>();
    return openers ? openers->open(name, parent) : nullptr;
}

void TWindowOpeners::Register(const QString& name, Opener opener)
{
    m_openers.insert(name, std::move(opener));
}

bool TWindowOpeners::Contains(const QString& name) const
{
    return m_openers.contains(name);
}

QWidget* TWindowOpeners::open(const QString& name, QWidget* parent) const
{
    const auto it = m_openers.constFind(name);
    // An entry holding an empty function counts as missing; calling it would throw.
    return it != m_openers.constEnd() && *it ? (*it)(parent) : nullptr;
}
