/*
 * Stores the name and tolerance text uninterpreted; Test returns a default result whatever the
 * bet, while IsReady and Prepare both answer false.
 */
#include "engine/filter/UnknownFilter.h"

TUnknownFilter::TUnknownFilter(const QString& name)
{
    Name = name;
}

TFilterErrors TUnknownFilter::Test(const TBetView&) const
{
    return {};
}

bool TUnknownFilter::IsReady() const
{
    return false;
}

bool TUnknownFilter::Prepare()
{
    return false;
}

QString TUnknownFilter::GetToleranceItems() const
{
    return m_toleranceItems;
}

void TUnknownFilter::SetToleranceItems(const QString& text)
{
    m_toleranceItems = text;
}
