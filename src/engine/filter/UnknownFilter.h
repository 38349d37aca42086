#pragma once

// A filter of a kind this program does not know. It keeps its name, settings and tolerance items
// exactly as the plan gave them, so that the plan saves again without loss, and it refuses to be
// prepared, so that a run asks the user before going on without it.

#include "engine/filter/Filter.h"

class TUnknownFilter : public TFilter
{
public:
    explicit TUnknownFilter(const QString& name);

    TFilterErrors Test(const TBetView& bet) const override;
    bool IsReady() const override;
    bool Prepare() override;
    QString GetToleranceItems() const override;
    void SetToleranceItems(const QString& text) override;

private:
    QString m_toleranceItems;
};
