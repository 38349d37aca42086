#pragma once

// The common-filter frame of this lottery: the fifteen items with their value ranges and default
// ranges.

#include "ui/filters/CommFltBaseForm.h"

class TfrmCommFlt : public TfrmCommFltBase
{
    Q_OBJECT

public:
    explicit TfrmCommFlt(QWidget* parent = nullptr);
    ~TfrmCommFlt() override;

    // The base binding, then the rows whose items reach beyond the bet size get their full range.
    void BindControls() override;
    std::unique_ptr<TCommFilterBase> NewFilter() const override;

private:
    void fillFullRanges();
};
